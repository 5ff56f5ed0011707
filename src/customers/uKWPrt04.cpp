// The customers by region "KWPRT#04" (see uKWPrt04.h).
#include "customers/uKWPrt04.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

#include <span>

namespace {

constexpr std::size_t kCounterMarkers = 3;  // the totals lead the line's markers

std::string count(int n) { return FormatNumberMask(std::to_string(n), "99,999"); }

// The province key is the code's first character, the district key the next two.
std::string provinceKey(const std::string& code) { return code.substr(0, 1); }
std::string districtKey(const std::string& code) { return code.size() > 1 ? code.substr(1, 2) : std::string(); }

}  // namespace

RegionNames LookUpRegion(xb::Table* postCodes, const std::string& postCode) {
  if (postCodes == nullptr || !postCodes->isOpen() || TrimBlanks(postCode).empty()) return {};
  // Deleted rows are invisible to the seek, so a found row is a live one.
  if (!postCodes->seek(postCode) || TrimBlanks(postCodes->getString("ZIPCODE")) != TrimBlanks(postCode)) return {};
  return {TrimBlanks(postCodes->getString("SIDO")), TrimBlanks(postCodes->getString("GUGUN"))};
}

std::vector<TemplateEntry> TKWPrt04::headerEntries() const {
  const int width = Lines.size() > 3 ? TextWidth(Lines[3]) : 0;
  return {{".TITLE", CenterText(Title, width), ""},
          {".DATE", DateToText(clock_::now()), ""},
          {".PG", PadLeft(std::to_string(PageNo), 3), ""}};
}

std::vector<TemplateEntry> TKWPrt04::lineEntries(const RegionNames& names) const {
  const xb::Table& c = *Customers;
  auto f = [&](const char* field) { return c.getString(field); };
  // Longer markers first, so that ".SUM_GUGUN" is not taken for anything shorter.
  return {{".SUM_GUGUN", count(districtCount_), "구군합계"},
          {".SUM_SIDO", count(provinceCount_), "시도합계"},
          {".SUM_ALL", count(totalCount_), "전체합계"},
          {".GUGUN", names.district, "구군"},
          {".SIDO", names.province, "시도"},
          {".QMM01", f("QMM01"), "고객성명"},
          {".QMM02", f("QMM02"), "고객정보"},
          {".QMM05", TrimBlanks(f("QMM05")), "고객번호"},
          {".QMM07", f("QMM07"), "등록일자"},
          {".QMM12", f("QMM12"), "휴대폰"},
          {".QMM21", f("QMM21"), "우편번호"},
          {".QMM27", f("QMM27"), "전화번호"}};
}

RegionNames TKWPrt04::takePendingNames(const std::string& postCode) {
  RegionNames out;
  if (!districtNamePending_) return out;
  const RegionNames names = LookUpRegion(PostCodes, postCode);
  districtNamePending_ = false;
  out.district = names.district;
  if (provinceNamePending_) {
    provinceNamePending_ = false;
    out.province = names.province;
  }
  return out;
}

void TKWPrt04::printLines(std::initializer_list<int> templateLines, const std::vector<TemplateEntry>& entries) {
  TxPrtOn& p = *report_->Printer;
  for (int n : templateLines) p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[n - 1], entries));
}

void TKWPrt04::detail() {
  const std::string code = Customers->getString("QMM21");
  if (first_) {
    first_ = false;
    previousCode_ = code;
  }
  if (provinceKey(code) != provinceKey(previousCode_)) {
    printLines({12, 13, 12, 9, 10}, lineEntries(takePendingNames(previousCode_)));
    provinceCount_ = districtCount_ = 0;
    provinceNamePending_ = districtNamePending_ = true;
  } else if (districtKey(code) != districtKey(previousCode_)) {
    printLines({12, 13, 14}, lineEntries(takePendingNames(previousCode_)));
    districtCount_ = 0;
    districtNamePending_ = true;
  }
  const auto entries = lineEntries(takePendingNames(code));
  printLines({7}, entries);
  // The spreadsheet takes the customer's columns, not the running totals.
  report_->Printer->WriteExcelRow(std::span(entries).subspan(kCounterMarkers));
  ++provinceCount_;
  ++districtCount_;
  ++totalCount_;
  previousCode_ = code;
}

void TKWPrt04::footer() {
  // The runner ends the walk at the end of the data set, or after the one customer when only the current
  // one was asked for; a footer anywhere else closes a full page.
  const bool last = Customers->eof() || report_->Printer->RangeChoice == "현재위치";
  const auto entries = lineEntries(last ? takePendingNames(previousCode_) : RegionNames{});
  if (last && !first_) printLines({12, 13, 14, 9, 16, 17}, entries);
  printLines({18, 19}, entries);
}

void TKWPrt04::Run(const std::string& title) {
  Title = title;
  const std::filesystem::path folder = DataFolder.empty() ? GetDataPath() : DataFolder;
  if (!LoadPrintForm(folder, kReportKey, Lines, kLastLine)) return;
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportKey = kReportKey;
  report.ReservedLines = kReservedLines;
  report.Table = Customers;
  report.RangeSelectable = RangeSelectable;
  report.OnBegin = [this] {
    PageNo = 1;
    provinceCount_ = districtCount_ = totalCount_ = 0;
    previousCode_ = "xxx-xxx";
    first_ = true;
    provinceNamePending_ = districtNamePending_ = true;
  };
  report.OnHeader = [this] {
    const auto entries = headerEntries();
    for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    provinceNamePending_ = districtNamePending_ = true;
  };
  report.OnDetail = [this] { detail(); };
  report.OnFooter = [this] { footer(); };
  report.Run();
  report_ = nullptr;
}
