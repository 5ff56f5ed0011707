// The runs by driver "KWPRT#37" (see uKWPrt37.h).
#include "customers/uKWPrt37.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "customers/uHBPrt31.h"
#include "dispatch/RunRecord.h"
#include "xbase/Table.h"

#include <cmath>
#include <iterator>

namespace {

// Lists the completed runs with a fare subtotal at each change of driver. The table must bring a
// driver's runs together, since onDetail compares a run only with the one printed before it. It
// prints the finished group's total ahead of the next driver's first run; onFooter adds the last
// group's total, if AllDrivers is set, and the grand total at the end of the table. kColumns gives
// the field, marker and caption of every printed column, and fields_ keeps the field indexes in
// the same order.
struct Column {
  const char* field;
  const char* caption;
};
constexpr Column kColumns[] = {
    {"KWH01", "관리번호"}, {"KWH02", "고 객 명"}, {"KWH03", "고객정보"}, {"KWH04", "출발일자"}, {"KWH05", "출발"},
    {"KWH06", "출발지"},   {"KWH07", "도착"},    {"KWH08", "도착지"},   {"KWH09", "소요"},     {"KWH10", "드라이버"},
    {"KWH11", "운행요금"}, {"KWH12", "고객휴대폰"}, {"KWH13", "업소명"},
};
// Positions in kColumns counted from 0: "KWH10" is the tenth entry, "KWH11" the eleventh. They
// must be changed along with the order of that table.
constexpr std::size_t kDriverColumn = 9, kFareColumn = 10;

}  // namespace

void TKWPrt37::printLine(int line, const std::vector<TemplateEntry>& entries) {
  TxPrtOn& p = *Report->Printer;
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[line], entries));
}

std::vector<TemplateEntry> TKWPrt37::sumEntries() const {
  return {{".Sum11", FormatAmount(GroupSum), ""}, {".Tot11", FormatAmount(TotalSum), ""}};
}

void TKWPrt37::onBegin() {
  PageNo = 1;
  RowCount = 0;
  PreviousDriver = kNoDriverYet;
  GroupHead = true;
  GroupSum = 0;
  TotalSum = 0;
}

void TKWPrt37::onHeader() {
  const std::vector<TemplateEntry> entries = {{".TITLE", CenterText(Title, TextWidth(Lines[3])), ""},
                                              {".DATE", DateToText(clock_::now()), ""},
                                              {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
  for (int i = 0; i <= 4; ++i) Report->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
  ++PageNo;
}

void TKWPrt37::onDetail() {
  // The field indexes are looked up once and again only when Runs points to another table. The
  // completed flag's index is added last, behind those of kColumns, which is why back() finds it
  // below.
  if (fieldsOf_ != Runs) {
    fieldsOf_ = Runs;
    fields_.clear();
    for (const Column& c : kColumns) fields_.push_back(Runs->fieldIndex(c.field));
    fields_.push_back(Runs->fieldIndex(dispatch::kwh::completed));
  }
  if (Runs->getString(fields_.back()) != dispatch::kRunCompleted) return;
  ++RowCount;
  const std::string name = Runs->getString(fields_[kDriverColumn]);
  std::string driverValue = name;
  if (name != PreviousDriver) {
    // Before the first driver there is no group to total; PreviousDriver still holds kNoDriverYet
    // then.
    if (PreviousDriver != kNoDriverYet) {
      const std::vector<TemplateEntry> group = {{".Sum11", FormatAmount(GroupSum), ""}};
      printLine(7, group);
      printLine(8, group);
      GroupSum = 0;
      GroupHead = true;
    }
  } else {
    driverValue.clear();  // the name shows on its group's first run only
  }
  // The fare is rounded before it is both shown and added, so the totals agree with the printed
  // amounts: 1000.6 counts as 1001 in either place.
  const std::int64_t fare = std::llround(Runs->getDouble(fields_[kFareColumn]));
  std::vector<TemplateEntry> entries;
  entries.reserve(std::size(kColumns));
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    std::string value = i == kDriverColumn ? driverValue
                        : i == kFareColumn ? FormatAmount(fare)
                                           : Runs->getString(fields_[i]);
    entries.push_back({std::string(".") + kColumns[i].field, std::move(value), kColumns[i].caption});
  }
  GroupSum += fare;
  TotalSum += fare;
  PreviousDriver = name;
  if (GroupHead) printLine(5, entries);
  printLine(6, entries);
  // The spreadsheet gets the same entries as the page, so the driver's name is blank there too
  // after the group's first run.
  Report->Printer->WriteExcelRow(entries);
  GroupHead = false;
}

void TKWPrt37::onFooter() {
  const auto entries = sumEntries();
  if (Runs->eof()) {
    if (AllDrivers) {
      printLine(7, entries);
      printLine(8, entries);
    }
    printLine(9, entries);
    printLine(10, entries);
  }
  printLine(11, entries);
  printLine(12, entries);
}

void TKWPrt37::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 9;
  report.Table = Runs;
  report.RangeSelectable = RangeSelectable;
  report.OnBegin = [this] { onBegin(); };
  report.OnHeader = [this] { onHeader(); };
  report.OnDetail = [this] { onDetail(); };
  report.OnFooter = [this] { onFooter(); };
  report.Run();
  Report = nullptr;
}
