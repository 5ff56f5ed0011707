// The period run list "KWPRT#31" (see uHBPrt31.h).
#include "customers/uHBPrt31.h"

#include "base/clock.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "xbase/Table.h"

#include <cmath>
#include <cstdio>

std::string FormatAmount(std::int64_t amount) {
  const std::string digits = std::to_string(amount < 0 ? -amount : amount);
  std::string out = FormatNumberMask(digits, "999,999,999");
  if (amount < 0) out = PadLeft("-" + TrimBlanks(out), std::max(11, TextWidth(TrimBlanks(out)) + 1));
  return out;
}

namespace {

std::string today() {
  const auto c = clock_::toCivil(clock_::now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", c.year, c.month, c.day);
  return buf;
}

std::int64_t fareOf(const xb::Table& runs) { return std::llround(runs.getDouble("KWH11")); }

}  // namespace

std::vector<TemplateEntry> THBPrt31::HeaderEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".TITLE", CenterText(Title, width), ""}, {".DATE", today(), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> THBPrt31::DetailEntries() {
  static const char* const customerFields[] = {"QMM04", "QMM07", "QMM12", "QMM21", "QMM22",
                                               "QMM23", "QMM27", "KWM01", "KWM02"};
  std::string customer[std::size(customerFields)];
  const std::string number = Runs->getString("KWH01");
  if (Customers && dispatch::SeekExact(*Customers, "QMM05", "QMM05", number))
    for (std::size_t i = 0; i < std::size(customerFields); ++i) customer[i] = Customers->getString(customerFields[i]);
  const xb::Table& r = *Runs;
  return {
      {".SEQ", PadLeft(std::to_string(RowCount), 4), "순번"},
      {".KWH01", r.getString("KWH01"), "관리번호"},
      {".KWH02", r.getString("KWH02"), "고 객 명"},
      {".KWH03", r.getString("KWH03"), "고객정보"},
      {".KWH04", r.getString("KWH04"), "출발일자"},
      {".KWH05", r.getString("KWH05"), "출발"},
      {".KWH06", r.getString("KWH06"), "출발지"},
      {".KWH07", r.getString("KWH07"), "도착"},
      {".KWH08", r.getString("KWH08"), "도착지"},
      {".KWH09", r.getString("KWH09"), "소요"},
      {".KWH10", r.getString("KWH10"), "드라이버"},
      {".KWH11", FormatAmount(fareOf(r)), "운행요금"},
      {".KWH12", r.getString("KWH12"), "고객휴대폰번호"},
      {".KWH13", r.getString("KWH13"), "업 소 명"},
      {".QMM04", customer[0], "고객분류"},
      {".QMM07", customer[1], "등록일자"},
      {".QMM12", customer[2], "휴 대 폰"},
      {".QMM21", customer[3], "우편번호"},
      {".QMM22", customer[4], "주소(시,구,동)"},
      {".QMM23", customer[5], "주소(번지,호)"},
      {".QMM27", customer[6], "전화번호"},
      {".KWM01", customer[7], "기타사항1"},
      {".KWM02", customer[8], "기타사항2"},
  };
}

std::vector<TemplateEntry> THBPrt31::FooterEntries() const {
  return {{".UserName", UserName, ""}, {".SUM11", FormatAmount(FareSum), ""}};
}

void THBPrt31::onHeader() {
  const auto entries = HeaderEntries();
  for (int i = 0; i <= 5; ++i) Report->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
  ++PageNo;
  FirstOnPage = true;
}

void THBPrt31::onDetail() {
  TxPrtOn& p = *Report->Printer;
  ++RowCount;
  FareSum += fareOf(*Runs);
  const auto entries = DetailEntries();
  if (!FirstOnPage) p.PrintText(p.GetLine() + 1, 1, Lines[6]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[7], entries));
  p.WriteExcelRow(entries);
  FirstOnPage = false;
}

void THBPrt31::onFooter() {
  TxPrtOn& p = *Report->Printer;
  const auto entries = FooterEntries();
  if (Runs->eof()) {
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[8], entries));
    p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[9], entries));
  }
  p.PrintText(p.GetLine() + 1, 1, Lines[10]);
  p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[11], entries));
}

void THBPrt31::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  UserName = GetCurrentUserName();
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 8;
  report.Landscape = true;
  report.FontSize = 7;
  report.LPI = 8;
  report.CPI = "15";
  report.Table = Runs;
  report.RangeSelectable = RangeSelectable;
  report.OnBegin = [this] {
    PageNo = 1;
    RowCount = 0;
    FareSum = 0;
  };
  report.OnHeader = [this] { onHeader(); };
  report.OnDetail = [this] { onDetail(); };
  report.OnFooter = [this] { onFooter(); };
  report.Run();
  Report = nullptr;
}
