// The shipment report (see uQMPrt3A.h).
#include "partners/uQMPrt3A.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "partners/ShipmentRecord.h"
#include "print/TemplateListPrint.h"
#include "xbase/Table.h"

#include <cstdio>

// Builds the text that fills a print template with one partner's shipments. Print stores the
// title, loads the template lines and gives the report pointers to the lines and both counters
// plus two callbacks, so header and row entries use the counters' values at the moment of each
// call. DataSet must be set before Print, because the row entries read its current record.
std::vector<TemplateEntry> TQMPrt3A::HeaderEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".DATE", DateToText(clock_::now()), ""},
          {".TITLE", CenterText(Title, width), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt3A::ShipmentEntries() const {
  const partners::ShipmentRecord s = partners::ShipmentRecord::read(*DataSet);
  char seq[16];
  // Padded to three places so that the numbers line up: 7 becomes two blanks and "7".
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  return {{".SEQ", seq, "순번"},
          {".MODEL01", s.serialFrom, "일련번호(부터)"},
          {".MODEL02", s.serialTo, "일련번호(까지)"},
          {".MODEL03", s.shipDate, "출고일자"},
          {".MODEL04", s.model, "모 델 명"},
          {".MODEL05", s.options, "제품사양"},
          {".MODEL06", s.importer, "수 입 원"},
          {".MODEL07", s.dealerCode, "판매점코드"},
          {".MODEL08", s.dealerName, "판매점상호"}};
}

void TQMPrt3A::Print(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  // Without a template the method ends here, before a report is built.
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 6;
  report.Landscape = true;
  report.RangeSelectable = RangeFlag;
  report.Table = DataSet;
  InstallTemplateList(report, {&Lines, {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}}, &PageNo,
                               &Sequence, [this] { return HeaderEntries(); }, [this] { return ShipmentEntries(); }});
  report.Run();
}
