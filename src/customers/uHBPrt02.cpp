// The customer list "HBPRT#02" (see uHBPrt02.h).
#include "customers/uHBPrt02.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/CustomerRecord.h"
#include "xbase/Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Prints the customer list by filling template lines from the customer table's current record. The
// run loads the template, sets up a record report and hands it two callbacks, one for the header
// markers and one for a customer's row. Both build their list anew at each call, so they pick up
// the page number, row count and record of that moment.
std::string today() { return DateToText(clock_::now()); }

// Rounds to the nearest whole number, halves away from zero, so 1234.5 gives "1235"; to_string on
// the double itself would add six decimals.
std::string whole(double v) { return std::to_string(std::llround(v)); }
std::string masked(double v, const char* mask) { return FormatNumberMask(whole(v), mask); }

}  // namespace

std::vector<TemplateEntry> THBPrt02::HeaderEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".HEAD", CenterText(Title, width), ""}, {".DATE", today(), ""}, {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

// The table must stand on the customer to print, since nothing here moves it. Mind the trailing
// underscore in the markers: for KWS07 to KWS10 it means the masked number and the bare name the
// plain digits, while for KWS11 to KWS13 it is the other way round.
std::vector<TemplateEntry> THBPrt02::CustomerEntries() const {
  const xb::Table& c = *Customers;
  auto f = [&](const char* field) { return c.getString(field); };
  const double s07 = c.getDouble("KWS07"), s08 = c.getDouble("KWS08"), s09 = c.getDouble("KWS09"),
               s10 = c.getDouble("KWS10");
  return {
      {".SEQ", PadLeft(std::to_string(RowCount), 4), "순번"},
      {".QMM05", TrimBlanks(f("QMM05")), "고객번호"},
      {".QMM07", f("QMM07"), "등록일자"},
      {".QMM04", f("QMM04"), "고객분류"},
      {".QMM01", f("QMM01"), "고객성명"},
      {".QMM02", f("QMM02"), "고객정보"},
      {".KWM05", f(dispatch::kwm::memberNo), "회원번호"},
      {".QMM21", f("QMM21"), "우편번호"},
      {".QMM22", f("QMM22"), "행정주소"},
      {".QMM23", f("QMM23"), "상세주소"},
      {".QMM27", f("QMM27"), "전화번호"},
      {".QMM12", f("QMM12"), "휴대폰"},
      {".QMM28", f("QMM28"), "기타전화1"},
      {".QMM34", f("QMM34"), "기타전화2"},
      {".QMM35", f("QMM35"), "기타전화3"},
      {".KWM01", f(dispatch::kwm::note1), "기타사항1"},
      {".KWM02", f(dispatch::kwm::note2), "기타사항2"},
      {".KWM01", f(dispatch::kwm::note1), "기타사항1"},
      {".KWM02", f(dispatch::kwm::note2), "기타사항2"},
      {".XXXX_", "", "추천인번호"},
      {".XXXX_", "", "추천인성명"},
      {".KWS06", f("KWS06"), "최근거래일"},
      {".KWS07_", masked(s07, "999,999"), "거래횟수"},
      {".KWS08_", masked(s08, "99,999,999"), "누적금액"},
      {".KWS07", whole(s07), "거래횟수"},
      {".KWS08", whole(s08), "누적금액"},
      {".KWS09_", masked(s09, "99,999,999"), "우수금액"},
      {".KWS10_", masked(s10, "99,999,999"), "우수횟수"},
      {".KWS09", whole(s09), "우수금액"},
      {".KWS10", whole(s10), "우수횟수"},
      {".KWS11", masked(c.getDouble("KWS11"), "99,999"), "이용횟수"},
      {".KWS12", masked(c.getDouble("KWS12"), "99,999"), "추천횟수"},
      {".KWS13", masked(c.getDouble("KWS13"), "99,999"), "전체횟수"},
      {".KWS11_", whole(c.getDouble("KWS11")), "이용횟수"},
      {".KWS12_", whole(c.getDouble("KWS12")), "추천횟수"},
      {".KWS13_", whole(c.getDouble("KWS13")), "전체횟수"},
  };
}

void THBPrt02::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  // Leaves before a runner exists, so Report stays untouched when the template cannot be loaded.
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  Report = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = 12;
  report.Landscape = true;
  report.Table = Customers;
  report.RangeSelectable = RangeSelectable;
  report.FromStartOnly = FromStartOnly;
  InstallTemplateList(report, {&Lines, {.separator = 6, .rowFirst = 7, .rowLast = 7, .foot = {8, 9}}, &PageNo,
                               &RowCount, [this] { return HeaderEntries(); }, [this] { return CustomerEntries(); },
                               true});
  report.Run();
  // The runner is a local of this call, so the pointer is valid only while the report runs.
  Report = nullptr;
}
