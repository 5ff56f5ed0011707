// The weekday reception report "KWPRT#35" (see uKWPrt35.h).
#include "customers/uKWPrt35.h"

#include "base/textwidth.h"
#include "xbase/Table.h"

namespace {

// Hands each completed run of the table to the spreadsheet as a row and to the page as one of four
// slots on a shared line, and adds its fare to its weekday's total. SlotList holds three entries
// per slot, in the order date, amount, weekday; onDetail and onFooter index it by that order,
// while SlotNo counts the slots filled so far. Run binds these steps to the report and lends them
// the field lookup for one print.
constexpr const char* kSlotMarkers[] = {".DATE1", ".SUM1", ".D1", ".DATE2", ".SUM2", ".D2",
                                        ".DATE3", ".SUM3", ".D3", ".DATE4", ".SUM4", ".D4"};

}  // namespace

void TKWPrt35::onBegin() {
  PageNo = 1;
  RowCount = 0;
  SlotNo = 0;
  Totals.Clear();
  SlotList.clear();
  for (const char* marker : kSlotMarkers) SlotList.push_back({marker, "", ""});
}

void TKWPrt35::onDetail() {
  const xb::Table& runs = *Runs;
  if (!fields_->Completed(runs)) return;
  ++RowCount;
  const std::string date = runs.getString(fields_->KWH77);
  const std::int64_t fare = fields_->Fare(runs);
  const std::string amount = FormatWhole(fare, "99,999,999");
  const Weekday day = WeekdayOf(date);
  const TemplateEntry row[] = {
      {".xDATE", date, "접수일자"}, {".xD", day.Letter, "요일"}, {".xSUM", amount, "접수금액"}};
  Report->Printer->WriteExcelRow(row);
  Totals.Add(day.Number, fare);
  ++SlotNo;
  // Three entries belong to a slot: the third run of a line has SlotNo 3 and starts at index 6,
  // the ".DATE3" entry.
  TemplateEntry* slot = &SlotList[(SlotNo - 1) * 3];
  slot[0].value = date;
  slot[1].value = amount;
  slot[2].value = day.Letter;
  if (SlotNo == 4) {
    PrintNextLine(*Report->Printer, Lines[6], SlotList);
    SlotNo = 0;
  }
}

void TKWPrt35::onFooter() {
  TxPrtOn& p = *Report->Printer;
  const auto totals = Totals.Entries();
  // With two slots filled, entries 6 to 11 can still hold the runs of the line printed before, so
  // they are blanked first.
  if (SlotNo > 0) {
    // The partly filled line closes the page; the next run starts a new line in slot 1.
    for (std::size_t i = SlotNo * 3; i < SlotList.size(); ++i) SlotList[i].value.clear();
    PrintNextLine(p, Lines[6], SlotList);
    SlotNo = 0;
  }
  if (Runs->eof())
    for (int i = 7; i <= 11; ++i) PrintNextLine(p, Lines[i], totals);
  PrintNextLine(p, Lines[12], totals);
  PrintNextLine(p, Lines[13]);
}

void TKWPrt35::Run(const std::string& title) {
  Title = title;
  const RunFields fields(*Runs);
  fields_ = &fields;
  PeriodReportSetup setup{Title, kReportKey, kLastLine, 6, false, Runs, RangeSelectable, DataFolder};
  RunPeriodReport(setup, Lines, Report, [this](TxDBReport& r) {
    r.OnBegin = [this] { onBegin(); };
    r.OnHeader = [this] { PrintPeriodHeader(*Report->Printer, Lines, Title, TextWidth(Lines[2]) - 4, PageNo); };
    r.OnDetail = [this] { onDetail(); };
    r.OnFooter = [this] { onFooter(); };
  });
  // The lookup is a local of Run, so the pointer to it must not outlast the call.
  fields_ = nullptr;
}
