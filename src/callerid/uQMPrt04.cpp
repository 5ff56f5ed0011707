// The anniversary list's reports (see uQMPrt04.h).
#include "callerid/uQMPrt04.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "callerid/AnniversaryList.h"
#include "print/TemplateListPrint.h"
#include "xbase/Table.h"

#include <cstdio>

namespace {

// Prints the anniversary list through one of two templates, whose line positions stand in the
// constants here. Execute loads the template, describes its parts to the report and hands over
// callbacks that fill the header and row markers. The report and these callbacks share PageNo and
// Sequence through pointers. DataSet must be set before Execute and stand on a row whenever
// DetailEntries runs.
constexpr AnniversaryPrintLayout kWithAddress{"QMPRT#04", 11, 7, 7, 8, 9, true};
constexpr AnniversaryPrintLayout kWithoutAddress{"QMPRT#05", 9, 6, 6, 7, 7, false};
constexpr int kTitleLine = 3;

}  // namespace

TQMPrt04::TQMPrt04() : AnniversaryListPrint(kWithAddress) {}
TQMPrt05::TQMPrt05() : AnniversaryListPrint(kWithoutAddress) {}

std::vector<TemplateEntry> AnniversaryListPrint::HeaderEntries() const {
  const int width = static_cast<int>(Lines.size()) > kTitleLine ? TextWidth(Lines[kTitleLine]) : 0;
  return {{".DATE", DateToText(clock_::now()), ""},
          {".TITLE", CenterText(Title, width), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> AnniversaryListPrint::DetailEntries() const {
  const callerid::AnniversaryRecord r = callerid::AnniversaryRecord::read(*DataSet);
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  std::vector<TemplateEntry> e = {{".SEQ", seq, "순번"},
                                  {".D01", r.customer.name, "성명"},
                                  {".D02", r.customer.sex, "성"},
                                  {".D03", r.text, "참고"},
                                  {".D04", r.age, "연령"},
                                  {".D05", callerid::ReportDates(r), "양력/음력/구분"},
                                  {".D08", r.customer.phone1, "전화번호#1"},
                                  {".D09", r.customer.phone2, "전화번호#2"}};
  // These three markers go in for the layout that has room for them, QMPRT#04.
  if (layout_.withAddress) {
    e.push_back({".D11", r.customer.mobile, "휴대폰번호"});
    e.push_back({".D12", r.customer.category, "고객분류"});
    e.push_back({".ADDR", callerid::ReportAddress(r), "주소"});
  }
  return e;
}

void AnniversaryListPrint::Execute(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  // Lines has to be filled before the report is set up, since the header width is measured on it;
  // a failed load ends here with nothing printed.
  if (!LoadPrintForm(folder, layout_.key, Lines, layout_.lastLine)) return;
  TxDBReport report;
  report.Title = Title;
  report.ReportKey = layout_.key;
  report.ReservedLines = 6;
  report.RangeSelectable = RangeSelectable;
  report.Table = DataSet;
  // The report receives pointers into this object and callbacks on it, so the object must outlive
  // Run(). With NoLine the separator is given as -1 instead of a line number.
  InstallTemplateList(report, {.lines = &Lines,
                               .layout = {.headFirst = 0,
                                          .headLast = layout_.headerLines - 1,
                                          .separator = NoLine ? -1 : layout_.separator,
                                          .rowFirst = layout_.recordFirst,
                                          .rowLast = layout_.recordLast,
                                          .foot = {layout_.lastLine - 1, layout_.lastLine}},
                               .pageNo = &PageNo,
                               .sequence = &Sequence,
                               .header = [this] { return HeaderEntries(); },
                               .row = [this] { return DetailEntries(); }});
  report.Run();
}
