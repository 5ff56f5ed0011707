// Pellinor's windows on a fresh data folder with callers: no serial port of the machine is opened (the
// tests hand their calls over themselves), errors the windows report are kept, and the order forms a test
// opened go with it.
#pragma once

#include <QCoreApplication>
#include <string>
#include <vector>

#include "base/ini.h"
#include "base/paths.h"
#include "base/ui/Application.h"
#include "callerid/CallRegistration.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uHBDayMenu.h"
#include "support/CallerRows.h"

class PellinorFixture : public CallerRowsFixture {
protected:
  void SetUp() override {
    CallerRowsFixture::SetUp();
    Application::setErrorReporter([this](const QString& text) { errors.push_back(text.toStdString()); });
    setOption("CIDP1", "N");
  }
  void TearDown() override {
    for (TFormHBDayMenu* f : order_forms::all()) delete f;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Application::setErrorReporter(nullptr);
    CallerRowsFixture::TearDown();
  }
  void setOption(const char* key, const char* value) {
    ini::writeString(paths::logFile("QMCALLER.INI"), "SET", key, value);
  }
  // A call on port 1, line 1.
  static callerid::IncomingCall call(const std::string& number, const std::string& dateTime = "2024.05.15 09:41") {
    return {1, 1, "", "", number, dateTime, ""};
  }
  std::vector<std::string> errors;
};
