// The shipment report (see uQMPrt3A.h).
#include "partners/uQMPrt3A.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "partners/ShipmentRecord.h"
#include "xbase/Table.h"

#include <cstdio>

std::vector<TemplateEntry> TQMPrt3A::HeaderEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".DATE", DateToText(clock_::now()), ""},
          {".TITLE", CenterText(Title, width), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TQMPrt3A::ShipmentEntries() const {
  const partners::ShipmentRecord s = partners::ShipmentRecord::read(*DataSet);
  char seq[16];
  std::snprintf(seq, sizeof seq, "%3d", Sequence);
  return {{".SEQ", seq, "순번"},
          {".MODEL01", s.serialFrom, "일련번호(부터)"},
          {".MODEL02", s.serialTo, "일련번호(까지)"},
          {".MODEL03", s.shipDate, "출고일자"},
          {".MODEL04", s.model, "모 델 명"},
          {".MODEL05", s.spec, "제품사양"},
          {".MODEL06", s.importer, "수 입 원"},
          {".MODEL07", s.dealerCode, "판매점코드"},
          {".MODEL08", s.dealerName, "판매점상호"}};
}

void TQMPrt3A::Print(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 6;
  report.Landscape = true;
  report.RangeSelectable = RangeFlag;
  report.Table = DataSet;
  report.OnBegin = [this] {
    PageNo = 1;
    Sequence = 0;
  };
  report.OnHeader = [this] {
    const auto entries = HeaderEntries();
    for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    FirstLine = true;
  };
  report.OnDetail = [this] {
    TxPrtOn& p = *report_->Printer;
    ++Sequence;
    const auto entries = ShipmentEntries();
    if (!FirstLine) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
    p.WriteExcelRow(entries);
    FirstLine = false;
  };
  report.OnFooter = [this] {
    TxPrtOn& p = *report_->Printer;
    p.PrintText(p.GetLine() + 1, 1, Lines[8]);
    p.PrintText(p.GetLine() + 1, 1, Lines[9]);
  };
  report.Run();
  report_ = nullptr;
}
