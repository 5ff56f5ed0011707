// The weekday reception report "KWPRT#35": every completed run of a business-date period with its date,
// weekday and fare, four runs to a line, closed by the fare total and run count of each weekday.
#pragma once

#include "customers/PeriodPrint.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TKWPrt35 {
public:
  static constexpr const char* kReportKey = "KWPRT#35";
  static constexpr int kLastLine = 13;

  TxDBReport* Report = nullptr;
  int PageNo = 1;
  int RowCount = 0;
  int SlotNo = 0;  // slots of the current line already filled, 0 to 3 between runs
  WeekdayTotals Totals;
  std::string Title;
  std::vector<TemplateEntry> SlotList;  // ".DATE1", ".SUM1", ".D1" ... ".D4"
  std::vector<std::string> Lines;
  std::string UserName;      // the operator; no marker of this layout prints it
  xb::Table* Runs = nullptr;  // KWH, filtered by the caller to the period
  bool RangeSelectable = false;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder

  // Loads the template (a missing one is reported and nothing is printed) and runs the report.
  void Run(const std::string& title);

private:
  const RunFields* fields_ = nullptr;
  void onBegin();
  void onDetail();
  void onFooter();
};
