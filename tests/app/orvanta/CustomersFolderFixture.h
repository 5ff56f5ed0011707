// A data folder with a few customers, for the tests of Orvanta's customer entries: numbered and named as
// each test lists them, the register's entry point removed again afterwards.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/setup/DataFolderSetup.h"
#include "base/handover.h"
#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

class CustomersFolderFixture : public ::testing::Test {
protected:
  using Customer = std::pair<const char*, const char*>;  // number, name

  // Makes the folder and appends the customers; `withKey` also gives each a search key of date and name.
  void makeFolder(std::initializer_list<Customer> customers, bool withKey = false) {
    CreateDataFolder(dir.path());
    xb::Table t;
    OpenHBCustomerTable(dir.path(), t, true);
    for (const auto& [number, name] : customers) {
      t.append();
      t.setString("QMM05", dispatch::RightAlignNumber(number));
      t.setString("QMM01", name);
      if (withKey) t.setString("QMM55", std::string("2024.01.01") + name);
      t.post();
    }
    t.commit();
  }
  void TearDown() override { handover::install<handover::CustomerCard>({}); }

  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  MessageBoxRecorder boxes;
};
