// The cash book's description summary (see uQMPrt92.h).
#include "books/uQMPrt92.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

#include <cstdio>

using books::CashReportAmount;
using R = books::CashEntryRecord;

// Sums a month's cash book entries by description and prints one line for each. StartMonthReport,
// which the detail report uses too, loads the form and puts the table in description order; this
// brings equal descriptions together, so Run's detail callback holds a single open group and
// prints it when the text changes. No change follows the last group, so the footer prints it at
// the table's end, before the totals.
std::vector<TemplateEntry> TQMPrt92::HeaderEntries() const {
  return {{".DATE", DateToText(clock_::now()), ""}, {".HEAD", Heading, ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt92::GroupEntries() const {
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", GroupSeq);
  return {{".SEQ", seq, "순번"},
          {".CNT", CashReportAmount(Group.count, "99,999"), "건수"},
          {".T01", PadRight(Group.text, R::kDescriptionWidth), "적요"},
          {".T11", CashReportAmount(Group.income, "9,999,999,999"), "수입"},
          {".T12", CashReportAmount(Group.expense, "9,999,999,999"), "지출"}};
}

std::vector<TemplateEntry> TQMPrt92::TotalEntries() const {
  return {{".SCNT", CashReportAmount(Totals.count, "99,999"), ""},
          {".S11", CashReportAmount(Totals.income, "9,999,999,999"), ""},
          {".S12", CashReportAmount(Totals.expense, "9,999,999,999"), ""}};
}

void TQMPrt92::printGroup() {
  TxPrtOn& p = *report_->Printer;
  // Number and totals are raised before the row is built, as GroupEntries prints GroupSeq. The
  // totals grow only here, so each group must pass through once.
  ++GroupSeq;
  Totals.count += Group.count;
  Totals.income += Group.income;
  Totals.expense += Group.expense;
  const auto entries = GroupEntries();
  if (!FirstLine) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
  p.WriteExcelRow(entries);
  FirstLine = false;
}

bool StartMonthReport(TxDBReport& report, xb::Table* table, const std::filesystem::path& dataFolder,
                      const char* key, int lastLine, std::vector<std::string>& lines, const char* name,
                      const std::string& heading, int reservedLines) {
  const std::filesystem::path folder = dataFolder.empty() ? GetDataPath() : dataFolder;
  // Without a table or form it returns before the table's order or the report is touched.
  if (!table || !LoadPrintForm(folder, key, lines, lastLine)) return false;
  table->setIndexOrder(R::kDescriptionTag);
  table->first();
  // The heading "해당년월: 2026년 12월" would name the PDF "해당년월_ 2026년 12월": the title names the report.
  const std::size_t colon = heading.find(':');
  // A heading without a colon is taken whole as the month.
  const std::string month = TrimBlanks(colon == std::string::npos ? heading : heading.substr(colon + 1));
  report.Title = month.empty() ? std::string(name) : std::string(name) + " ( " + month + " )";
  report.ReportKey = key;
  report.ReservedLines = reservedLines;
  report.Table = table;
  return true;
}

void TQMPrt92::Run(const std::string& heading) {
  Heading = heading;
  if (!Table) return;
  // Made before StartMonthReport changes order and row, so that the window's own are kept through
  // each way out of Run.
  xb::CursorGuard keep(*Table, xb::CursorGuard::Order | xb::CursorGuard::Row);
  TxDBReport report;
  if (!StartMonthReport(report, Table, DataFolder, kReportKey, kLastLine, Lines, kName, Heading, 10)) return;
  report_ = &report;
  report.OnBegin = [this] {
    PageNo = 1;
    GroupSeq = 0;
    Totals = {};
    Group = {};  // no group yet: a real one has counted its first entry
  };
  report.OnHeader = [this] {
    const auto entries = HeaderEntries();
    for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    FirstLine = true;
  };
  report.OnDetail = [this] {
    const std::string text = Table->getString(R::kDescription);
    // Entries A 100, A 50, B 70: at B the open group A holds count 2 and 150, is printed, and B
    // starts from zero. On the very first entry the count is still 0, so nothing is printed.
    if (text != Group.text) {
      if (Group.count > 0) printGroup();
      Group = {text};
    }
    ++Group.count;
    Group.income += Table->getInt(R::kIncome);
    Group.expense += Table->getInt(R::kExpense);
  };
  report.OnFooter = [this] {
    TxPrtOn& p = *report_->Printer;
    // The footer closes every page, but only the last one finds the table at its end.
    if (Table->eof()) {
      if (Group.count > 0) printGroup();
      // Keeps the group from being printed and added twice should the footer run again at the end.
      Group.count = 0;
      const auto totals = TotalEntries();
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[8], totals));
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[9], totals));
    }
    p.PrintText(p.GetLine() + 1, 1, Lines[10]);
    p.PrintText(p.GetLine() + 1, 1, Lines[11]);
  };
  report.Run();
  report_ = nullptr;
}
