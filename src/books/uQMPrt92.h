// The cash book's description summary "QMPRT#92" of the shown month: one line per description with its
// count, income and expense, and the month's totals; the window's table keeps its order and row.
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

// The month reports' common start: the template of `key` loaded (false when it is missing or there is no
// table) and the runner set on the month's table in description order, its title the report's `name` and
// the month of the heading ("적요별 집계현황표 ( 2026년 12월 )"), which also names its PDF. The caller keeps
// the table's order and row with its own cursor guard around this and the run.
bool StartMonthReport(TxDBReport& report, xb::Table* table, const std::filesystem::path& dataFolder,
                      const char* key, int lastLine, std::vector<std::string>& lines, const char* name,
                      const std::string& heading, int reservedLines);

class TQMPrt92 {
public:
  static constexpr const char* kReportKey = "QMPRT#92";
  static constexpr const char* kName = "적요별 집계현황표";
  static constexpr int kLastLine = 11;

  xb::Table* Table = nullptr;        // the shown month
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  std::string Heading;
  int PageNo = 1;
  int GroupSeq = 0;
  bool FirstLine = true;
  books::CashGroup Group{"XX"};
  books::CashGroup Totals;

  void Run(const std::string& heading);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current group's row, numbered GroupSeq.
  std::vector<TemplateEntry> GroupEntries() const;
  std::vector<TemplateEntry> TotalEntries() const;

private:
  void printGroup();
  TxDBReport* report_ = nullptr;
};
