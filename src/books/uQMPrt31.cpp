// The annual-event list (see uQMPrt31.h).
#include "books/uQMPrt31.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "books/AnnualEventRecord.h"
#include "xbase/Table.h"

#include <cstdio>

// Prints the annual events through a shared list runner: Run loads the form and hands over its
// lines with two callbacks, one for the page header and one for the current row of Events. PageNo
// and Sequence are passed by address, so the callbacks print whatever value they hold at that
// moment.
std::vector<TemplateEntry> TQMPrt31::HeaderEntries() const {
  return {{".HEAD", Title, ""}, {".DATE", DateToText(clock_::now()), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt31::EventEntries() const {
  const books::AnnualEventRecord e = books::AnnualEventRecord::read(*Events);
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  // Only a solar event is marked solar: an unknown calendar is handled, and printed, as lunar.
  return {{".SEQ", seq, "순번"},
          {".S02", e.monthDay, "기념일자"},
          {".S03", e.isSolar() ? " 양" : "*음", "구분"},
          {".S04", e.text, "기념내용"},
          {".S06", e.name, "고객성명"},
          {".S08", e.note, "참고사항"}};
}

void TQMPrt31::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 6;
  report.RangeSelectable = true;
  report.Table = Events;
  InstallTemplateList(report, {&Lines, {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}}, &PageNo,
                               &Sequence, [this] { return HeaderEntries(); }, [this] { return EventEntries(); }});
  report.Run();
  // The report is local to this call, so the member must not keep its address.
  report_ = nullptr;
}
