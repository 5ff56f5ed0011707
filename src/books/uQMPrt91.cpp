// The cash book's period report (see uQMPrt91.h).
#include "books/uQMPrt91.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using books::CashReportAmount;
using R = books::CashEntryRecord;

namespace {
// Prints the cash book entries of a date range, month table by month table, through the report
// runner's callbacks. Run loads the form and calls begin, which clears the sums and opens the
// first existing month; detail filters and prints each row while adding it to the sums; nextData
// moves on to the next existing month or, when none is left, prints the closing summary. The
// months share the one table_, and Current tells which month its day numbers belong to.
constexpr const char* kAmount = "999,999,999";

// Reads fixed positions: "2026.03.15" gives 2026 and 3, and a text shorter than seven characters
// gives month 0. Only a start is raised to a usable value, year 2000 or month 1; an end stays as
// read.
books::CashMonth monthOf(const std::string& date, bool start) {
  int year = static_cast<int>(StrToIntSafe(date.substr(0, std::min<std::size_t>(4, date.size()))));
  int month = date.size() >= 7 ? static_cast<int>(StrToIntSafe(date.substr(5, 2))) : 0;
  if (start && year < 1900) year = 2000;
  if (start && month < 1) month = 1;
  return {year, month};
}

bool after(books::CashMonth a, books::CashMonth b) { return a.year != b.year ? a.year > b.year : a.month > b.month; }
}  // namespace

std::vector<TemplateEntry> TQMPrt91::HeaderEntries() const {
  const std::string title = CenterText(books::CashPeriodTitle(Scope.vatMode), TextWidth(Lines.size() > 3 ? Lines[3] : ""));
  return {{".TITLE", title, ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".HEAD", "기간: " + Scope.start + " ~ " + Scope.end, ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt91::EntryEntries(const std::string& date, const R& e) const {
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  return {{".SEQ", seq, "순번"},
          {".QMB01", date, "적요일"},
          {".QMB02", PadRight(e.description, R::kDescriptionWidth), "적요"},
          {".QMB03", PadRight(e.remark, R::kRemarkWidth), "비고"},
          {".QMB04", PadRight(e.other, R::kOtherWidth), "기타사항"},
          {".QMB12", CashReportAmount(e.expense, kAmount), "지출"},
          {".QMB11", CashReportAmount(e.income, kAmount), "수입"},
          {".QMB13", Scope.noBalance ? std::string() : CashReportAmount(e.balance, kAmount), "잔액"},
          {".QMB05", e.vatIncluded ? CashReportAmount(e.vat, kAmount) : std::string(), "부가세"}};
}

std::vector<TemplateEntry> TQMPrt91::TotalEntries() const {
  // The description groups take in every printed entry, so their total is the report's total even
  // when their own lines are not printed.
  const books::CashGroup t = Descriptions.total();
  return {{".HCNT", CashReportAmount(t.count, "999,999"), ""},
          {".HLB05_O", CashReportAmount(ExpenseVat, kAmount), ""},
          {".HLB05_I", CashReportAmount(IncomeVat, kAmount), ""},
          {".HLB05", CashReportAmount(ExpenseVat - IncomeVat, kAmount), ""},
          {".HLB11", CashReportAmount(t.income, kAmount), ""},
          {".HLB12", CashReportAmount(t.expense, kAmount), ""},
          {".HLB13", Scope.noBalance ? std::string() : CashReportAmount(t.income - t.expense, kAmount), ""}};
}

bool TQMPrt91::OpenMonthFrom(books::CashMonth from) {
  // Walks month by month and leaves Current on the month it opened, which detail needs to build
  // dates and nextData to go on.
  for (Current = from; !after(Current, Last); Current = Current.next()) {
    if (!fs::exists(folder_ / "COIN" / ("DB" + Current.key() + ".DBF"))) continue;
    table_.close();
    OpenCashBookYear(folder_, table_, false, Current.key());
    table_.first();
    return true;
  }
  return false;
}

void TQMPrt91::begin() {
  PageNo = 1;
  Sequence = 0;
  ExpenseVat = IncomeVat = 0;
  Descriptions.clear();
  Remarks.clear();
  Last = monthOf(Scope.end, false);
  if (!OpenMonthFrom(monthOf(Scope.start, true))) {
    // No month of the range exists: an empty table lets the run reach its closing summary.
    table_.close();
    const fs::path scratch = fs::temp_directory_path() / ("orvanta-coin-" + std::to_string(::getpid()) + ".DBF");
    // A file left under this name would otherwise be in the way of creating the table.
    fs::remove(scratch);
    CreateCashBookTable(scratch);
    table_.open(scratch.string());
    // Only the name goes: on a POSIX system a file already open stays usable until it is closed,
    // so nothing is left behind.
    fs::remove(scratch);
    // From here the next month is already past Last, so nextData goes straight to the closing
    // summary.
    Current = Last;
    table_.first();
  }
}

void TQMPrt91::detail() {
  const R e = R::read(table_, false);
  const std::string date = books::CashEntryDate(Current, table_.getString(R::kDay));
  // Filtered before anything is counted, so a skipped entry takes no number and enters no sum.
  if (!books::CashEntryInScope(Scope, date, e)) return;
  // Padding to the column width puts texts that differ only in trailing blanks into one group.
  Descriptions.add(PadRight(e.description, R::kDescriptionWidth), e.income, e.expense);
  Remarks.add(PadRight(e.remark, R::kRemarkWidth), e.income, e.expense);
  ++Sequence;
  const auto entries = EntryEntries(date, e);
  // An entry's VAT goes into one sum only: the expense sum when it has an expense above zero, else
  // the income sum.
  if (e.vatIncluded) (e.expense > 0 ? ExpenseVat : IncomeVat) += e.vat;
  TxPrtOn& p = *report_->Printer;
  if (!FirstLine) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
  p.WriteExcelRow(entries);
  FirstLine = false;
}

bool TQMPrt91::nextData() {
  if (OpenMonthFrom(Current.next())) return true;
  closingSummary();
  return false;
}

void TQMPrt91::closingSummary() {
  TxPrtOn& p = *report_->Printer;
  const auto print = [&p](const std::string& line) { p.PrintText(p.GetLine() + 1, 1, line); };
  const int pageLength = p.LinesPerPage;
  const auto& d = Descriptions.groups();
  const auto& r = Remarks.groups();
  if (!Scope.noDescriptionSums || !Scope.noRemarkSums) {
    if ((!Scope.noDescriptionSums && p.GetLine() + static_cast<int>(d.size()) + 3 > pageLength) ||
        (!Scope.noRemarkSums && p.GetLine() + static_cast<int>(r.size()) + 3 > pageLength)) {
      print(Lines[8]);
      p.NewPage();
    }
    print(Lines[8]);
  }
  const auto groupRows = [&](const std::vector<books::CashGroup>& groups, int first) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const std::vector<TemplateEntry> entries{{".TLB01", groups[i].text, ""},
                                               {".TCNT", CashReportAmount(groups[i].count, "999,999"), ""},
                                               {".TLB11", CashReportAmount(groups[i].income, kAmount), ""},
                                               {".TLB12", CashReportAmount(groups[i].expense, kAmount), ""}};
      // The first row of a list has its own template line: 9 then 10 for descriptions, 12 then 13
      // for remarks.
      print(FillTemplate(Lines[i == 0 ? first : first + 1], entries));
    }
  };
  if (!Scope.noDescriptionSums) groupRows(d, 9);
  if (!Scope.noRemarkSums) {
    if (!Scope.noDescriptionSums) print(Lines[11]);
    groupRows(r, 12);
  }
  const auto totals = TotalEntries();
  for (int i = 14; i <= 19; ++i)
    if (Scope.vatMode != "2" || (i != 16 && i != 17)) print(FillTemplate(Lines[i], totals));
}

void TQMPrt91::Run(const std::string& title) {
  folder_ = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder_, kReportKey, Lines, kLastLine)) return;
  // Needed before the run as well, so that the runner is given a table that is already open.
  begin();
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 10;
  report.Table = &table_;
  // Every copy starts over from the range's first month.
  report.OnBegin = [this] { begin(); };
  report.OnHeader = [this] {
    const auto entries = HeaderEntries();
    for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    FirstLine = true;
  };
  report.OnDetail = [this] { detail(); };
  report.OnFooter = [this] { report_->Printer->PrintText(report_->Printer->GetLine() + 1, 1, Lines[8]); };
  report.OnNextTable = [this] { return nextData(); };
  report.Run();
  report_ = nullptr;
  table_.close();
}
