// A complete empty data folder in a fresh temporary folder, which is also the program folder (so the data
// folder setting is blank), a fixed clock, and a recorder of the message boxes the code under test shows.
#pragma once

#include "base/clock.h"
#include "support/DataFolder.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class DataFolderFixture : public ::testing::Test {
protected:
  void SetUp() override { MakeDataFolder(dir.path()); }

  // Declared in this order so that the program folder is reset before its folder is removed: nothing
  // written afterwards (a log line, a setting) can make it again.
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
  FixedClock clock{clock_::fromCivil(2024, 5, 15, 9, 41, 7)};
  MessageBoxRecorder boxes;
  std::vector<std::string>& messages = boxes.shown;
  bool& answerYes = boxes.answerYes;
};
