// The customers by region "KWPRT#04" (see uKWPrt04.h).
#include "customers/uKWPrt04.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/startup.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "xbase/RecordListOrder.h"
#include "xbase/Table.h"

#include <algorithm>
#include <span>

namespace {

// detail() cuts this many entries off the front of lineEntries() for the spreadsheet, so it must
// match the number of ".SUM_" markers there.
constexpr std::size_t kCounterMarkers = 3;  // the totals lead the line's markers

std::string count(int n) { return FormatNumberMask(std::to_string(n), "99,999"); }

// The district key is the code's second and third characters.
std::string districtKey(const std::string& code) { return code.size() > 1 ? code.substr(1, 2) : std::string(); }

// A province's name as the addresses and the postal-code table write it, in its short form.
std::string shortProvince(const std::string& name) {
  // These names need a table of their own because their short form is not a prefix: "충청북도" does
  // not begin with "충북".
  static const std::pair<const char*, const char*> kLong[] = {
      {"충청북도", "충북"}, {"충청남도", "충남"}, {"전라북도", "전북"}, {"전라남도", "전남"},
      {"경상북도", "경북"}, {"경상남도", "경남"}};
  for (const auto& [longName, shortName] : kLong)
    if (name.starts_with(longName)) return shortName;
  // The other names are matched by prefix, so "서울특별시" becomes "서울" and "경기도" becomes "경기". A name
  // that matches nothing is returned unchanged and forms a group of its own.
  static const char* const kShort[] = {"서울", "부산", "대구", "인천", "광주", "대전", "울산", "세종", "경기",
                                       "강원", "충북", "충남", "전북", "전남", "경북", "경남", "제주"};
  for (const char* shortName : kShort)
    if (name.starts_with(shortName)) return shortName;
  return name;
}

// Finds a province even for a code that has no row, by accepting a neighbour with the same first
// three characters. If the seek for "123-456" stops at "124-001", the row before it is tried, and
// "123-400" there would supply the province. Codes shorter than three characters give an empty
// name.
std::string postCodeProvince(xb::Table* postCodes, const std::string& postCode) {
  const std::string code = TrimBlanks(postCode);
  if (postCodes == nullptr || !postCodes->isOpen() || code.size() < 3) return {};
  // The code's own row, else a live row beside it in the same district.
  auto sameDistrict = [&] {
    // The record number check keeps an empty table from being read as a match.
    return postCodes->recNo() != 0 && TrimBlanks(postCodes->getString("ZIPCODE")).compare(0, 3, code, 0, 3) == 0;
  };
  auto province = [&] { return shortProvince(TrimBlanks(postCodes->getString("SIDO"))); };
  postCodes->seek(code);
  if (!postCodes->eof() && sameDistrict()) return province();
  // At the end of the table there is no row after the code, so the last row is the only neighbour
  // left to try.
  if (postCodes->eof()) {
    postCodes->last();
  } else {
    postCodes->prior();
    if (postCodes->bof()) return {};
  }
  if (sameDistrict()) return province();
  return {};
}

}  // namespace

// The address wins over the postal code: its first word is shortened, so "서울특별시 강남구" gives "서울".
// The table is consulted only when the address is blank.
std::string ProvinceOf(const std::string& address, xb::Table* postCodes, const std::string& postCode) {
  const std::string trimmed = TrimBlanks(address);
  if (!trimmed.empty()) return shortProvince(trimmed.substr(0, trimmed.find(' ')));
  return postCodeProvince(postCodes, postCode);
}

// Unlike postCodeProvince, this accepts only the exact code and returns the names as the table
// writes them, not shortened. The comparison after the seek rejects a row that matched only in
// part. Failure gives two empty names.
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

// The counters are printed as they stand at the call, and the names come from the caller, so a
// group can be closed with its own totals although Customers is already on the next group's first
// row.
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

// Hands out the group's names once and then blanks until a group change or a new page sets the
// flags again, so a name is not repeated on each line. previousProvince_ must already hold the
// group being named when this is called.
RegionNames TKWPrt04::takePendingNames(const std::string& postCode) {
  RegionNames out;
  if (!districtNamePending_) return out;
  const RegionNames names = LookUpRegion(PostCodes, postCode);
  districtNamePending_ = false;
  out.district = names.district;
  if (provinceNamePending_) {
    provinceNamePending_ = false;
    // The group's own province: the postal-code table's only where nothing else named it.
    out.province = previousProvince_.starts_with('#') ? names.province : previousProvince_;
  }
  return out;
}

// Without a province name the key is "#" and the code's first character, so "612-020" gives "#6".
// The "#" tells takePendingNames that the key is not a name to print.
std::string TKWPrt04::provinceKey() const {
  const std::string code = Customers->getString("QMM21");
  const std::string province = ProvinceOf(Customers->getString("QMM22"), PostCodes, code);
  return province.empty() ? "#" + code.substr(0, 1) : province;
}

// Brings each province's customers together, since detail() closes a group whenever the key
// changes and a scattered province would get several subtotals. Each row is tagged with the place
// where its province first came up: rows 1 to 4 with provinces A, B, A, B get 0, 1, 0, 1 and end
// up as 1, 3, 2, 4.
void TKWPrt04::orderByProvince() {
  xb::Table& c = *Customers;
  const std::uint32_t start = c.recNo();
  std::vector<std::string> provinces;  // in the order they first come
  std::vector<std::pair<std::size_t, std::uint32_t>> rows;
  for (c.first(); !c.eof(); c.next()) {
    const std::string key = provinceKey();
    auto at = std::find(provinces.begin(), provinces.end(), key);
    if (at == provinces.end()) at = provinces.insert(provinces.end(), key);
    rows.emplace_back(static_cast<std::size_t>(at - provinces.begin()), c.recNo());
  }
  // The sort must be stable, so that the rows of one province keep the order the table had before.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> order;
  order.reserve(rows.size());
  for (const auto& row : rows) order.push_back(row.second);
  c.setOrder(std::make_unique<xb::RecordListOrder>(std::move(order)));
  // The walk moved the table, so the customer who was current is made current again; a print of
  // the current customer depends on it.
  if (start != 0) c.go(start);
}

// Template lines are numbered from 1 here, hence n - 1, and each goes one line below the printer's
// position.
void TKWPrt04::printLines(std::initializer_list<int> templateLines, const std::vector<TemplateEntry>& entries) {
  TxPrtOn& p = *report_->Printer;
  for (int n : templateLines) p.PrintText(p.GetLine() + 1, 1, FillTemplate(Lines[n - 1], entries));
}

void TKWPrt04::detail() {
  const std::string code = Customers->getString("QMM21");
  const std::string province = provinceKey();
  // The first customer takes its own keys as the previous ones, so no group is closed before
  // anything was printed.
  if (first_) {
    first_ = false;
    previousCode_ = code;
    previousProvince_ = province;
  }
  // Province is tested before district, because a new province ends the district too and resets
  // both counters. The closing lines are printed before the reset and with the previous code, so
  // they show the finished group.
  if (province != previousProvince_) {
    printLines({12, 13, 12, 9, 10}, lineEntries(takePendingNames(previousCode_)));
    provinceCount_ = districtCount_ = 0;
    provinceNamePending_ = districtNamePending_ = true;
    previousProvince_ = province;
  } else if (districtKey(code) != districtKey(previousCode_)) {
    printLines({12, 13, 14}, lineEntries(takePendingNames(previousCode_)));
    districtCount_ = 0;
    districtNamePending_ = true;
  }
  const auto entries = lineEntries(takePendingNames(code));
  printLines({7}, entries);
  // The spreadsheet takes the customer's columns, not the running totals.
  report_->Printer->WriteExcelRow(std::span(entries).subspan(kCounterMarkers));
  // Counting comes after the group check: with three customers in one district, the first of the
  // next closes it with 3, resets the counter to 0 and then raises it to 1.
  ++provinceCount_;
  ++districtCount_;
  ++totalCount_;
  previousCode_ = code;
}

void TKWPrt04::footer() {
  // The runner ends the walk at the end of the data set, or after the one customer when only the current
  // one was asked for; a footer anywhere else closes a full page.
  const bool last = Customers->eof() || report_->Printer->RangeChoice == "현재위치";
  // On a page that is merely full the names are left blank and not taken, so the pending flags
  // stay untouched.
  const auto entries = lineEntries(last ? takePendingNames(previousCode_) : RegionNames{});
  // The totals need at least one printed customer; an empty list gets only the foot lines.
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
    previousProvince_.clear();
    first_ = true;
    provinceNamePending_ = districtNamePending_ = true;
  };
  report.OnHeader = [this] {
    const auto entries = headerEntries();
    for (int i = 0; i <= 5; ++i) report_->Printer->PrintText(i + 1, 1, FillTemplate(Lines[i], entries));
    ++PageNo;
    // The names are made pending again so that the first customer line of a new page repeats its
    // province and district.
    provinceNamePending_ = districtNamePending_ = true;
  };
  report.OnDetail = [this] { detail(); };
  report.OnFooter = [this] { footer(); };
  // The name has to be read before orderByProvince() replaces the order with its record list.
  const std::string order = Customers->indexOrderName();
  orderByProvince();
  report.Run();
  report_ = nullptr;
  // The record list was made for this print alone, so the table gets its former order back; an
  // empty name is restored as order 0.
  if (order.empty())
    Customers->setIndexOrder(0);
  else
    Customers->setIndexOrder(order);
}
