// The weekday reception statistics "KWPRT#36" (see uKWPrt36.h).
#include "customers/uKWPrt36.h"

#include "base/textwidth.h"
#include "xbase/Table.h"

#include <cstdio>

namespace {

// Gathers consecutive completed runs of one date into a day cell and prints up to three cells on a
// line. onDetail adds to the current cell; when a fourth date arrives it has flush print the three
// cells before the first is used again. onFooter flushes the remaining cells and prints the
// weekday totals, but only at the end of the table. CellNo and the cell arrays therefore carry
// over a page break, while the header sets FirstOnPage anew.
std::string countText(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", n);
  return text;
}

}  // namespace

void TKWPrt36::onBegin() {
  PageNo = 1;
  RowCount = 0;
  CellNo = 0;
  // CellNo starts at 0, so the first completed run has to open a cell before anything is added at
  // CellNo - 1; a date that differs from this blank does that.
  CurrentDate = " ";
  Totals.Clear();
}

void TKWPrt36::onDetail() {
  const xb::Table& runs = *Runs;
  if (!fields_->Completed(runs)) return;
  ++RowCount;
  const std::string date = runs.getString(fields_->KWH77);
  const std::int64_t fare = fields_->Fare(runs);
  if (date != CurrentDate) {
    // A day that returns after another date opens a cell of its own: cells follow the walk's order.
    CurrentDate = date;
    // On the fourth date CellNo goes from 3 to 4, the three cells are printed, and the new day
    // takes cell 1.
    if (++CellNo == 4) {
      flush(3);
      CellNo = 1;
    }
    CellDates[CellNo - 1] = date;
    CellSums[CellNo - 1] = 0;
    CellCounts[CellNo - 1] = 0;
  }
  Totals.Add(WeekdayOf(date).Number, fare);
  CellSums[CellNo - 1] += fare;
  ++CellCounts[CellNo - 1];
}

void TKWPrt36::flush(int cells) {
  TxPrtOn& p = *Report->Printer;
  std::vector<TemplateEntry> list;
  list.reserve(12);
  for (int n = 1; n <= 3; ++n) {
    const std::string digit = std::to_string(n);
    std::string date, sum, letter, count;
    if (n <= cells) {
      date = CellDates[n - 1];
      sum = FormatWhole(CellSums[n - 1], "99,999,999");
      letter = WeekdayOf(date).Letter;
      count = countText(CellCounts[n - 1]);
      const TemplateEntry row[] = {{".DATE", date, "접수일자"}, {".DAY", letter, "요일"},
                                   {".SUM", sum, "접수금액"}, {".EA", count, "건수"}};
      p.WriteExcelRow(row);
    }
    list.push_back({".DATE" + digit, date, ""});
    list.push_back({".SUM" + digit, sum, ""});
    list.push_back({".D" + digit, letter, ""});
    list.push_back({".EA" + digit, count, ""});
  }
  if (!FirstOnPage) PrintNextLine(p, Lines[6]);
  PrintNextLine(p, Lines[7], list);
  FirstOnPage = false;
}

void TKWPrt36::onFooter() {
  TxPrtOn& p = *Report->Printer;
  const auto totals = Totals.Entries();
  if (Runs->eof()) {
    // CellNo is still 0 when no completed run came, and then no cell line is printed.
    if (CellNo > 0) flush(CellNo);
    CellNo = 0;
    for (int i = 8; i <= 12; ++i) PrintNextLine(p, Lines[i], totals);
  }
  // At a page foot that is not the end the pending cells wait for the next page.
  PrintNextLine(p, Lines[13]);
  PrintNextLine(p, Lines[14]);
}

void TKWPrt36::Run(const std::string& title) {
  Title = title;
  const RunFields fields(*Runs);
  fields_ = &fields;
  PeriodReportSetup setup{Title, kReportKey, kLastLine, 9, false, Runs, RangeSelectable, DataFolder};
  RunPeriodReport(setup, Lines, Report, [this](TxDBReport& r) {
    r.OnBegin = [this] { onBegin(); };
    r.OnHeader = [this] {
      PrintPeriodHeader(*Report->Printer, Lines, Title, TextWidth(Lines[2]) - 4, PageNo);
      FirstOnPage = true;
    };
    r.OnDetail = [this] { onDetail(); };
    r.OnFooter = [this] { onFooter(); };
  });
  fields_ = nullptr;
}
