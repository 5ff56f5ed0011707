// The printed yearly call totals "QMPRT#32": the counts of the totals window placed into the template's
// day-by-month table, one document.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "callerid/CallHistory.h"

class TQMPrt32 {
public:
  static constexpr const char* kReportKey = "QMPRT#32";
  static constexpr int kLastLine = 97;  // the template holds up to 98 lines; lines 1 to 75 are printed
  static constexpr int kPrintedLines = 75;

  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  int Option = 0;
  callerid::YearCounts Counts{};
  std::vector<std::string> Lines;

  // Loads the template (its loader tells the user when it is missing) and prints through the report runner.
  void Run(const std::string& title);
  // Template lines 1 to 75 filled with the counts, the title and the year's total, up to the last one
  // that holds text.
  std::vector<std::string> FillYearReport(const std::string& title) const;
};
