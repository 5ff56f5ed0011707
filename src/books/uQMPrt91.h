// The cash book's period report "QMPRT#91": the entries of a date range over every existing month table,
// filtered by VAT, description and remark, numbered across the months, then the summaries by description
// and by remark and the totals with their VAT sums.
#pragma once

#include "books/CashReports.h"
#include "print/TxDBReport.h"
#include "print/printtemplates.h"
#include "xbase/Table.h"

#include <filesystem>
#include <string>
#include <vector>

class TQMPrt91 {
public:
  static constexpr const char* kReportKey = "QMPRT#91";
  static constexpr int kLastLine = 19;
  static constexpr const char* kTitle = "기간별 금전관리";

  books::CashScope Scope;
  std::filesystem::path DataFolder;  // empty: the workstation's data folder
  std::vector<std::string> Lines;
  int PageNo = 1;
  int Sequence = 0;
  bool FirstLine = true;
  std::int64_t ExpenseVat = 0, IncomeVat = 0;
  books::CashGroups Descriptions, Remarks;
  books::CashMonth Current, Last;

  void Run(const std::string& title = kTitle);
  std::vector<TemplateEntry> HeaderEntries() const;
  // The current entry's markers, numbered Sequence.
  std::vector<TemplateEntry> EntryEntries(const std::string& date, const books::CashEntryRecord& e) const;
  std::vector<TemplateEntry> TotalEntries() const;
  // Opens the first month from `from` to Last whose file exists; false when none does.
  bool OpenMonthFrom(books::CashMonth from);

private:
  void begin();
  void detail();
  bool nextData();
  void closingSummary();
  std::filesystem::path folder_;
  xb::Table table_;
  TxDBReport* report_ = nullptr;
};
