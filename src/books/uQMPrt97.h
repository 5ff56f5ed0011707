// The cash book's description detail "QMPRT#97" of the shown month: the entries grouped by description,
// the description printed on a group's first line, each group's subtotal and the month's totals; the
// window's table keeps its order and row.
#pragma once

#include "books/CashReports.h"
#include "print/TxDBReport.h"
#include "print/printtemplates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TQMPrt97 {
public:
  static constexpr const char* kReportKey = "QMPRT#97";
  static constexpr const char* kName = "적요별 세부내역서";
  static constexpr int kLastLine = 21;

  xb::Table* Table = nullptr;
  std::filesystem::path DataFolder;
  std::vector<std::string> Lines;
  std::string Heading;
  int PageNo = 1;
  bool GroupStart = true;
  std::string Group = "xxxxxx";
  std::int64_t GroupIncome = 0, GroupExpense = 0, TotalIncome = 0, TotalExpense = 0;

  void Run(const std::string& heading);
  std::vector<TemplateEntry> SumEntries() const;

private:
  TxDBReport* report_ = nullptr;
};
