// The cash book's description detail (see uQMPrt97.h).
#include "books/uQMPrt97.h"
#include "books/uQMPrt92.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/textwidth.h"
#include "xbase/CursorGuard.h"
#include "xbase/Table.h"

using books::CashReportAmount;
using R = books::CashEntryRecord;

namespace {
// Prints a month's cash book entries under their descriptions, with a subtotal after each group
// and totals at the end. Run relies on StartMonthReport for the form and the description order;
// its detail callback then compares each entry with the description before it to find where a
// group ends. An entry is added to the sums after that check, so a subtotal holds the finished
// group only.
constexpr const char* kAmount = "999,999,999";
}

std::vector<TemplateEntry> TQMPrt97::SumEntries() const {
  return {{".Sum11", CashReportAmount(GroupIncome, kAmount), ""},
          {".Sum12", CashReportAmount(GroupExpense, kAmount), ""},
          {".Tot11", CashReportAmount(TotalIncome, kAmount), ""},
          {".Tot12", CashReportAmount(TotalExpense, kAmount), ""},
          {".Tot13", CashReportAmount(TotalIncome - TotalExpense, kAmount), ""}};
}

void TQMPrt97::Run(const std::string& heading) {
  Heading = heading;
  if (!Table) return;
  xb::CursorGuard keep(*Table, xb::CursorGuard::Order | xb::CursorGuard::Row);
  TxDBReport report;
  if (!StartMonthReport(report, Table, DataFolder, kReportKey, kLastLine, Lines, kName, Heading, 9)) return;
  report_ = &report;
  report.OnBegin = [this] {
    PageNo = 1;
    // Stands for no group yet: the first entry differs from it but must not print a subtotal.
    Group = "xxxxxx";
    GroupIncome = GroupExpense = TotalIncome = TotalExpense = 0;
  };
  report.OnHeader = [this] {
    const std::vector<TemplateEntry> entries{
        {".HEAD", Heading, ""}, {".DATE", DateToText(clock_::now()), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
    for (int i = 0; i <= 4; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    // A new page changes only the line drawn above its first row. Group and its sums stay, so a
    // group running over the page goes on, its description not repeated.
    GroupStart = true;
  };
  report.OnDetail = [this] {
    TxPrtOn& p = *report_->Printer;
    const R e = R::read(*Table, false);
    const std::string description = PadRight(e.description, R::kDescriptionWidth);
    const bool sameGroup = description == Group;
    if (!sameGroup && Group != "xxxxxx") {
      const auto sums = SumEntries();
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[8], sums));
      p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[9], sums));
      // The month's totals are left alone and run on across the groups.
      GroupIncome = GroupExpense = 0;
      GroupStart = true;
    }
    const std::vector<TemplateEntry> entries{
        {".QMB02", sameGroup ? std::string() : description, "적요"},
        {".QMB03", PadRight(e.remark, R::kRemarkWidth), "비고"},
        {".QMB04", PadRight(e.other, R::kOtherWidth), "기타사항"},
        {".B01", e.day, "적요일"},
        {".QMB12", CashReportAmount(e.expense, kAmount), "지출"},
        {".QMB11", CashReportAmount(e.income, kAmount), "수입"}};
    p.PrintText(p.GetLine() + 1, 1, Lines[GroupStart ? 5 : 6]);
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
    p.WriteExcelRow(entries);
    GroupIncome += e.income;
    GroupExpense += e.expense;
    TotalIncome += e.income;
    TotalExpense += e.expense;
    Group = description;
    GroupStart = false;
  };
  report.OnFooter = [this] {
    TxPrtOn& p = *report_->Printer;
    const auto sums = SumEntries();
    if (Table->eof())
      for (int i = 8; i <= 11; ++i) p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[i], sums));
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[12], sums));
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[13], sums));
  };
  report.Run();
  report_ = nullptr;
}
