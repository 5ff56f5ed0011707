// The caller lookup and its neighbours: see CallerLookup.h.
#include "callerid/CallerLookup.h"

#include <algorithm>
#include <optional>

#include "codec/codec.h"
#include "base/memofiles.h"
#include "base/rowsave.h"
#include "base/textwidth.h"
#include "dispatch/CustomerRecord.h"
#include "xbase/CursorGuard.h"
#include "xbase/Expr.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/DriverRecord.h"
#include "xbase/Table.h"

namespace callerid {
namespace {

// The best row so far of one search: the first or the last in the order of the tag keyed by the field.
struct Pick {
  std::string needle;  // CP949; empty: this search is not made
  std::uint32_t recno = 0;
  std::string key;
  void offer(std::string_view key, std::uint32_t row, bool last) {
    if (needle.empty() || key.find(needle) == std::string_view::npos) return;
    const int order = recno == 0 ? 0 : key.compare(this->key);
    // Record numbers rise as the walk goes: among equal keys the last one seen is the tag's last.
    if (recno == 0 || (last ? order >= 0 : order < 0)) {
      recno = row;
      this->key.assign(key);
    }
  }
};

std::string needleOf(std::string_view text) {
  std::string cp949;
  return codec::tryToCp949(text, cp949) ? cp949 : std::string();
}

// The customer table's tags keyed by each telephone back to front, without blanks and "-".
constexpr std::pair<const char*, const char*> kTelephoneTags[] = {
    {"TELR12", "QMM12"}, {"TELR27", "QMM27"}, {"TELR28", "QMM28"}, {"TELR34", "QMM34"}, {"TELR35", "QMM35"}};

// The shortest number the telephone tags answer: a local number without its area code. A shorter one is
// as likely to stand inside a telephone (or a name, or the date) as at its end, which a seek cannot find.
constexpr std::size_t kShortestTaggedNumber = 7;

bool digitsOnly(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The answer of findContaining for `field` QMM55 of the customer table through the telephone tags: the
// rows whose telephone ends with the search text (the number ends with it too) are read by seeks, and
// each is then tested and ranked exactly as the walk of every row would. Empty when the tags cannot
// answer: an index made before they existed, a number of other characters than digits or shorter than a
// local number. A number standing inside a telephone rather than at its end (text after it) is not found
// here; the caller walks for it.
std::optional<bool> findByTelephoneTags(xb::Table& t, std::string_view number, std::string_view search,
                                        bool last) {
  if (search.size() < kShortestTaggedNumber || !digitsOnly(number) || !digitsOnly(search) ||
      !number.ends_with(search))
    return std::nullopt;
  int tags[std::size(kTelephoneTags)] = {};
  for (std::size_t k = 0; k < std::size(kTelephoneTags); ++k) {
    for (int n = 1; n <= t.tagCount() && tags[k] == 0; ++n)
      if (t.tag(n).name == kTelephoneTags[k].first) tags[k] = n;
    if (tags[k] == 0) return std::nullopt;
  }
  const std::string reversed(search.rbegin(), search.rend());
  std::vector<std::uint32_t> rows;
  {
    xb::CursorGuard back(t, xb::CursorGuard::Order | xb::CursorGuard::Filter);
    t.clearFilter();
    for (std::size_t k = 0; k < std::size(kTelephoneTags); ++k) {
      t.setIndexOrder(tags[k]);
      const int column = t.fieldIndex(kTelephoneTags[k].second);
      std::string key;
      for (t.seekKey(reversed); !t.eof() && t.recNo() != 0; t.next()) {
        const std::string_view phone = t.getBytes(column);
        key.clear();
        for (std::size_t i = phone.size(); i-- > 0;)
          if (phone[i] != ' ' && phone[i] != '-') key += phone[i];
        if (!key.starts_with(reversed)) break;
        rows.push_back(t.recNo());
      }
    }
    // In record order, as Pick expects of equal keys; a row found through two of its telephones counts once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }
  Pick first{needleOf(number), 0, {}};
  Pick second{search == number ? std::string() : needleOf(search), 0, {}};
  const int column = t.fieldIndex(dispatch::kwm::nameKey);
  for (const std::uint32_t row : rows) {
    t.go(row);
    const std::string_view key = t.getBytes(column);
    first.offer(key, row, last);
    second.offer(key, row, last);
  }
  const std::uint32_t found = first.recno != 0 ? first.recno : second.recno;
  if (found != 0) t.go(found);
  return found != 0;
}

// Moves to the first (or last) row, in the order of the tag keyed by `field` itself, whose `field`
// contains the number, else to the one that contains `search`: the query `"number" $ field` and its second
// try, answered in one walk of the rows either one selects. The rows are read in record order, front to
// back through the file rather than where the tag leads, and compared as the tag orders them: by key, then
// record number. The number enters the query only through xb::quote. The query is lifted and the tag put
// back before returning; the row found stays current.
bool findContaining(xb::Table& t, std::string_view field, std::string_view number, std::string_view search,
                    bool last) {
  Pick first{needleOf(number), 0, {}};
  Pick second{search == number ? std::string() : needleOf(search), 0, {}};
  // A row holding the number holds the search text too when that is the number without an area code of
  // single-byte characters: the query then searches each row once, for the search text alone.
  const bool implied = !search.empty() && search.size() < number.size() && number.ends_with(search) &&
                       std::all_of(number.begin(), number.end() - static_cast<std::ptrdiff_t>(search.size()),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string query;
  for (std::string_view text : {implied ? std::string_view() : number, search == number ? std::string_view() : search})
    if (!text.empty()) query += (query.empty() ? "" : " .or. ") + xb::quote(text) + " $ " + std::string(field);
  if (query.empty()) return false;
  const int column = t.fieldIndex(field);
  {
    xb::CursorGuard back(t, xb::CursorGuard::Order | xb::CursorGuard::Filter);
    t.setIndexOrder(0);
    t.setFilter(query);
    for (t.first(); !t.eof() && t.recNo() != 0; t.next()) {
      const std::string_view key = t.getBytes(column);
      first.offer(key, t.recNo(), last);
      second.offer(key, t.recNo(), last);
    }
  }
  const std::uint32_t found = first.recno != 0 ? first.recno : second.recno;
  if (found != 0) t.go(found);
  return found != 0;
}

// A field's text as stored, with the trailing blanks of its width.
std::string stored(const xb::Table& t, const char* field) {
  return PadRight(t.getString(field), t.field(field).width);
}

std::string lines(std::initializer_list<std::pair<const char*, std::string>> parts) {
  std::string out;
  for (const auto& [label, value] : parts) {
    if (!out.empty()) out += "\r\n";
    out += label;
    out += value;
  }
  return out;
}

void fillCustomer(const xb::Table& t, TCallerData& d) {
  d.kind = "P";
  d.recordNo = stored(t, "QMM05");
  d.name = TrimBlanks(t.getString("QMM01")) + "/" + TrimBlanks(t.getString("QMM02"));
  d.address1 = stored(t, "QMM22");
  d.address2 = stored(t, "QMM23");
  d.description = lines({{" 고객번호 : ", TrimBlanks(t.getString("QMM05"))},
                         {" 고객성명 : ", stored(t, "QMM01")},
                         {" 고객정보 : ", stored(t, "QMM02")},
                         {" 전화번호 : ", stored(t, "QMM27")},
                         {" 휴.대.폰 : ", stored(t, "QMM12")},
                         {" 기타전화 : ", stored(t, "QMM28")},
                         {" 기타전화 : ", stored(t, "QMM34")},
                         {" 기타전화 : ", stored(t, "QMM35")},
                         {" 기타사항 : ", stored(t, dispatch::kwm::note1)},
                         {" 기타사항 : ", stored(t, dispatch::kwm::note2)}});
}

void fillDriver(const xb::Table& t, TCallerData& d) {
  d.kind = "D";
  using dispatch::DriverRecord;
  const DriverRecord r = DriverRecord::read(t, DriverRecord::Memo::Skip);
  auto padded = [&t](const std::string& value, const char* field) { return PadRight(value, t.field(field).width); };
  d.recordNo = padded(r.number, DriverRecord::kNumber);
  d.name = TrimBlanks(r.name) + "/" + TrimBlanks(r.vehicle);
  d.address1 = padded(r.address1, DriverRecord::kAddress1);
  d.address2 = padded(r.address2, DriverRecord::kAddress2);
  d.description = lines({{" 기사성명 : ", padded(r.name, DriverRecord::kName)},
                         {" 전화번호 : ", padded(r.phone, DriverRecord::kPhone)},
                         {" 휴.대.폰 : ", padded(r.mobile, DriverRecord::kMobile)},
                         {" 차량번호 : ", padded(r.plate, DriverRecord::kPlate)},
                         {" 차 고 지 : ", padded(r.garage, DriverRecord::kGarage)},
                         {" 차    종 : ", padded(r.vehicle, DriverRecord::kVehicle)},
                         {" 톤    수 : ", padded(r.tonnage, DriverRecord::kTonnage)}});
}

void fillPartner(const xb::Table& t, TCallerData& d) {
  d.kind = "C";
  d.recordNo = stored(t, "QMM05");
  d.name = stored(t, "QMM01");
  const bool headOffice = t.getString("QMM39") == "2";
  d.address1 = stored(t, headOffice ? "QMM32" : "QMM22");
  d.address2 = stored(t, headOffice ? "QMM33" : "QMM23");
  d.description = lines({{" 관리번호 : ", TrimBlanks(t.getString("QMM05"))},
                         {" 업 체 명 : ", stored(t, "QMM01")},
                         {" 사 업 부 : ", stored(t, "QMM27")},
                         {" 본사전화 : ", stored(t, "QMM34")},
                         {" 휴.대.폰 : ", stored(t, "QMM12")}});
}

}  // namespace

std::string SearchNumber(std::string_view number, bool areaCode) {
  if (!areaCode) return std::string(number);
  if (number.starts_with("02")) return std::string(number.substr(2));
  if (number.starts_with("01")) return std::string(number);
  if (number.starts_with("0")) return std::string(number.substr(std::min<std::size_t>(3, number.size())));
  return std::string(number);
}

TCallerData LookupCaller(const LookupTables& tables, std::string_view number, const LookupSettings& settings) {
  TCallerData d;
  const std::string n = TrimBlanks(number);
  const std::string s = SearchNumber(n, settings.areaCode);
  // The seeks answer at once for a number at the end of a telephone; whatever they miss, the walk finds.
  if (findByTelephoneTags(tables.customers, n, s, settings.lastMatch).value_or(false) ||
      findContaining(tables.customers, dispatch::kwm::nameKey, n, s, settings.lastMatch)) {
    fillCustomer(tables.customers, d);
    return d;
  }
  if (findContaining(tables.drivers, dispatch::DriverRecord::kSearchKey, n, s, false)) {
    fillDriver(tables.drivers, d);
    return d;
  }
  if (findContaining(tables.partners, "QMM65", {}, s, settings.lastMatch)) fillPartner(tables.partners, d);
  return d;
}

bool FindCustomerByWalk(xb::Table& customers, std::string_view number, const LookupSettings& settings) {
  const std::string n = TrimBlanks(number);
  return findContaining(customers, dispatch::kwm::nameKey, n, SearchNumber(n, settings.areaCode), settings.lastMatch);
}

bool CallerRecordExists(const LookupTables& tables, std::string_view recordNo, std::string_view kind) {
  xb::Table& t = kind == "C" ? tables.partners : kind == "D" ? tables.drivers : tables.customers;
  const char* field = kind == "D" ? dispatch::DriverRecord::kNumber : "QMM05";
  xb::CursorGuard keep(t, xb::CursorGuard::Order);
  return dispatch::SeekExact(t, field, field, recordNo);
}

std::filesystem::path CallerMemoPath(const std::filesystem::path& dataFolder, std::string_view recordNo,
                                     std::string_view kind) {
  const std::string_view prefix = kind == "C" ? kPartnerMemoPrefix : kind == "D" ? kDriverMemoPrefix : kCustomerMemoPrefix;
  return MemoFilePath(dataFolder, prefix, recordNo);
}

std::vector<std::string> LoadCallerMemo(const std::filesystem::path& dataFolder, std::string_view recordNo,
                                        std::string_view kind) {
  return LoadMemoFromFile(CallerMemoPath(dataFolder, recordNo, kind));
}

bool SaveCallerMemo(const std::vector<std::string>& lines, const std::vector<std::string>& asRead,
                    const std::filesystem::path& dataFolder, std::string_view recordNo, std::string_view kind) {
  const std::filesystem::path file = CallerMemoPath(dataFolder, recordNo, kind);
  return SaveMemoOverStored(lines, asRead, file, MemoOwnerOf(file).what, TrimBlanks(recordNo));
}

MobileSplit ExtractMobileNumber(std::string_view text) {
  std::size_t start = std::string_view::npos;
  for (const char* prefix : {"010-", "011-", "016-", "017-", "018-", "019-"}) {
    const std::size_t at = text.find(prefix);
    if (at != std::string_view::npos) start = at;
  }
  MobileSplit out;
  if (start == std::string_view::npos) {
    out.rest = std::string(text);
    return out;
  }
  out.mobile = std::string(text.substr(start, 4));
  for (std::size_t i = start + 4; i < text.size() && out.mobile.size() < 15; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '-')) break;
    out.mobile += c;
  }
  std::string rest(text);
  for (std::size_t at; (at = rest.find(out.mobile)) != std::string::npos;) rest.erase(at, out.mobile.size());
  const std::size_t digit = rest.find_first_of("0123456789");
  const std::size_t blanks = digit == std::string::npos ? rest.size() : digit;
  rest.replace(0, blanks, std::string(blanks, ' '));
  out.rest = TrimBlanks(rest);
  return out;
}

}  // namespace callerid
