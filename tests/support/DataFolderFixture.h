// A complete empty data folder in a fresh temporary folder, which is also the program folder (so the data
// folder setting is blank), a fixed clock, and a recorder of the message boxes the code under test shows.
#pragma once

#include "DataFolderSetup.h"
#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class DataFolderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDataFolder(dir.path());
    paths::setProgramDir(dir.path());
    clock_::setFixed(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
    message_box::Handlers h;
    h.inform = [this](const std::string& t) { messages.push_back(t); };
    h.askYesNo = [this](const std::string& q) {
      messages.push_back(q);
      return answerYes;
    };
    previous_ = message_box::install(std::move(h));
  }
  void TearDown() override {
    message_box::install(std::move(previous_));
    clock_::setFixed(std::nullopt);
  }

  TempDir dir;
  std::vector<std::string> messages;
  bool answerYes = false;

private:
  message_box::Handlers previous_;
};
