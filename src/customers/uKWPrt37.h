// The runs by driver "KWPRT#37" (report 37): the completed runs of the selection grouped by driver, each
// driver's fare total before the next driver's first run, the grand total at the end.
#pragma once

#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TKWPrt37 {
public:
  static constexpr const char* kReportKey = "KWPRT#37";
  static constexpr int kLastLine = 21;
  static constexpr const char* kNoDriverYet = "xxxxxx";

  std::string PreviousDriver = kNoDriverYet;
  bool GroupHead = true;
  std::int64_t GroupSum = 0;  // 64 bits: a month of fares passes what 32 bits hold
  std::int64_t TotalSum = 0;
  TxDBReport* Report = nullptr;
  int PageNo = 1;
  int RowCount = 0;
  std::string Title;
  std::vector<std::string> Lines;
  bool AllDrivers = true;    // no name chosen: the last driver's total is printed too
  xb::Table* Runs = nullptr;  // KWH in tag KWH10 order, filtered by the dialog
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

private:
  std::vector<int> fields_;
  const xb::Table* fieldsOf_ = nullptr;
  void onBegin();
  void onHeader();
  void onDetail();
  void onFooter();
  void printLine(int line, const std::vector<TemplateEntry>& entries);
  std::vector<TemplateEntry> sumEntries() const;
};
