// The weekday reception statistics "KWPRT#36": one cell per business day of a period (date, weekday, fare
// total and run count of its completed runs), three days to a line, closed by the weekday totals.
#pragma once

#include "customers/PeriodPrint.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TKWPrt36 {
public:
  static constexpr const char* kReportKey = "KWPRT#36";
  static constexpr int kLastLine = 16;

  TxDBReport* Report = nullptr;
  int PageNo = 1;
  int RowCount = 0;
  int CellNo = 0;  // day cells of the current line, 0 to 3
  std::string CurrentDate = " ";
  WeekdayTotals Totals;
  std::string Title;
  bool FirstOnPage = false;
  std::array<std::string, 3> CellDates;
  std::array<std::int64_t, 3> CellSums{};  // 64 bits, as the weekday sums
  std::array<int, 3> CellCounts{};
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
  // Prints cells 1 to `cells` on one line (the later ones blank), each also as a spreadsheet row.
  void flush(int cells);
};
