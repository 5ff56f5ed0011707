// The address lookup's rules: see zipcode.h.
#include "address/zipcode.h"

#include <algorithm>
#include <cctype>

#include "base/openers.h"
#include "base/paths.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;

namespace zipcode {
namespace {

// Turns stored address rows and typed addresses into the pieces a form needs. Search() lists rows
// of either address table, and the Pick functions make address, detail and codes from one of them.
// The Etc functions build the blank-joined address text that searches and seeks compare against.
// Conversion to a road address chooses a province table from the start of the text, reduces the
// text to a parcel key, seeks it there and falls back to the building name. Texts are UTF-8, so
// cuts step by whole characters.
struct AreaRow {
  const char* sido;
  const char* gugun;  // nullptr: any
  const char* ddd;
};

// The first `n` characters (not bytes) of a UTF-8 text.
std::string firstChars(std::string_view text, int n) {
  std::size_t at = 0;
  // Steps by the byte length of each character, so a multi-byte syllable is never split; a shorter
  // text comes back whole.
  for (int i = 0; i < n && at < text.size(); ++i) at += TextCharAt(text, at).bytes;
  return std::string(text.substr(0, at));
}

// The first matching row wins, so a row for one city must stand before its province's row with a
// null gugun. Only three characters of gugun count: "부천시 원미구" is compared as "부천시". No match gives
// "000".
std::string areaCode(const AreaRow* rows, std::size_t count, std::string_view sido, std::string_view gugun) {
  const std::string s = TrimBlanks(sido);
  const std::string g = firstChars(TrimBlanks(gugun), 3);
  for (std::size_t i = 0; i < count; ++i)
    if (s == rows[i].sido && (!rows[i].gugun || g == rows[i].gugun)) return rows[i].ddd;
  return "000";
}

bool isBlank(std::string_view s) { return TrimBlanks(s).empty(); }

std::string removeDigits(std::string text) {
  // The lambda takes unsigned char because isdigit() is undefined for negative values, which UTF-8
  // bytes can be in a plain char.
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }), text.end());
  return text;
}

// Replaces each `what` by `by` and goes on behind the inserted text, so a replacement is not
// searched again. `what` must not be empty, or the loop would not end.
std::string withoutAll(std::string text, std::string_view what, std::string_view by) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// Up to eight words at single blanks: two blanks make an empty word, text past the eighth is dropped.
// With `parcel`, the first word that begins with a digit becomes main number and sub-number.
std::vector<std::string> words(std::string_view text, bool parcel) {
  std::vector<std::string> out;
  // Without `parcel` the number counts as already found, which turns the splitting below off.
  bool found = !parcel;
  std::string rest(text);
  while (out.size() < 8 && !rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (!found && std::isdigit(static_cast<unsigned char>(rest[0]))) {
      found = true;
      const std::size_t dash = rest.find('-');
      // A dash behind the next blank belongs to a later word and must not split this one.
      const bool dashInWord = dash != std::string::npos && (blank == std::string::npos || dash < blank);
      if (dashInWord) {
        // "12-3 101호" gives "12" here; the next round takes "3" as an ordinary word because
        // `found` is set.
        out.push_back(rest.substr(0, dash));
        rest.erase(0, dash + 1);
        continue;
      }
      if (blank != std::string::npos) {
        out.push_back(rest.substr(0, blank));
        // A number without a sub-number gets "0" as its next word: "5 101호" becomes "5", "0",
        // "101호". At the end of the text nothing is added.
        rest = "0" + rest.substr(blank);
        continue;
      }
    }
    if (blank == std::string::npos) {
      out.push_back(rest);
      rest.clear();
    } else {
      out.push_back(rest.substr(0, blank));
      rest.erase(0, blank + 1);
    }
  }
  // Callers index words 0 to 7 without a check, so missing ones must exist as empty strings.
  out.resize(8);
  return out;
}

RoadAddress roadAddressOf(const xb::Table& t, const std::string& remainder) {
  RoadAddress r;
  r.address = TrimBlanks(t.getString("SIDO")) + " " + TrimBlanks(t.getString("GUGUN")) + " " +
              TrimBlanks(t.getString("DNAME")) + " " + TrimBlanks(t.getString("KBON"));
  const std::string kbu = TrimBlanks(t.getString("KBU"));
  // Sub-number "0" means none: main number 10 with 0 stays "10", with 3 it becomes "10-3".
  if (!kbu.empty() && kbu != "0") r.address += "-" + kbu;
  const std::string kname = TrimBlanks(t.getString("KNAME"));
  // Dong and building name go in brackets behind what the user typed after the number, as in "
  // 101호 (역삼동,타워)".
  r.detail = remainder + " (" + TrimBlanks(t.getString("DONG")) + (kname.empty() ? "" : "," + kname) + ")";
  r.zipCode = StoredZipCode(TrimBlanks(t.getString("ZIPCODE")));
  return r;
}

std::optional<RoadAddress> seekInTable(xb::Table& t, std::string_view address) {
  // By parcel number: the key must end where a word of ETC ends ("12 3" is not "12 34"; "5" without its
  // sub-number is "5 0").
  const ParcelKey parcel = ParcelNumberKey(address);
  t.setIndexOrder("ETC");
  if (t.seek(parcel.key)) {
    const std::string etc = TrimBlanks(t.getString("ETC"));
    if (etc == parcel.key || etc.rfind(parcel.key + " ", 0) == 0) return roadAddressOf(t, parcel.remainder);
  }

  // By building name: the rows of the 시군구 and 동 whose building name holds the third word.
  const std::vector<std::string> w = words(withoutAll(std::string(address), "아파트", ""), false);
  // Word 0 is the province, which already chose the table, so the prefix starts with word 1.
  const std::string prefix = TrimBlanks(w[1]) + " " + TrimBlanks(w[2]);
  std::string remainder;
  for (int i = 4; i < 8; ++i)
    if (!w[i].empty()) remainder += " " + w[i];
  // An empty word is found in any text, so without this return the first row of the area would be
  // taken as a match.
  if (w[3].empty()) return std::nullopt;
  // The result is not needed: the prefix test in the loop ends it at once if the seek landed
  // elsewhere.
  t.seek(prefix);
  for (; !t.eof(); t.next()) {
    // Rows run in ETC order, so those sharing the prefix lie together and the first other row ends
    // the search.
    if (t.getString("ETC").rfind(prefix, 0) != 0) break;
    if (t.getString("KNAME").find(w[3]) != std::string::npos) return roadAddressOf(t, remainder);
  }
  return std::nullopt;
}

}  // namespace

std::string PostAreaCode(std::string_view sido, std::string_view gugun) {
  // 경산시, 광명시, 과천시 and 부천시 stand before the row of their province: "경기" with "부천시" gives "032",
  // with "수원시" it reaches "031".
  static const AreaRow rows[] = {
      {"서울", nullptr, "02 "}, {"인천", nullptr, "032"}, {"강원", nullptr, "033"}, {"충남", nullptr, "041"},
      {"대전", nullptr, "042"}, {"충북", nullptr, "043"}, {"세종", nullptr, "044"}, {"부산", nullptr, "051"},
      {"울산", nullptr, "052"}, {"대구", nullptr, "053"}, {"경남", nullptr, "055"}, {"전남", nullptr, "061"},
      {"광주", nullptr, "062"}, {"전북", nullptr, "063"}, {"제주", nullptr, "064"}, {"경북", "경산시", "053"},
      {"경북", nullptr, "054"}, {"경기", "광명시", "02"},   {"경기", "과천시", "02"},   {"경기", "부천시", "032"},
      {"경기", nullptr, "031"},
  };
  return areaCode(rows, std::size(rows), sido, gugun);
}

// The whole province name must match, so this table takes "서울특별시" while the short "서울" gives "000"
// here.
std::string RoadAreaCode(std::string_view sido, std::string_view gugun) {
  // The provinces renamed since the table was first drawn keep their codes under both names.
  static const AreaRow rows[] = {
      {"서울특별시", nullptr, "02 "},     {"인천광역시", nullptr, "032"},     {"강원도", nullptr, "033"},
      {"강원특별자치도", nullptr, "033"}, {"충청남도", nullptr, "041"},       {"대전광역시", nullptr, "042"},
      {"충청북도", nullptr, "043"},       {"세종특별자치시", nullptr, "044"}, {"부산광역시", nullptr, "051"},
      {"울산광역시", nullptr, "052"},     {"대구광역시", nullptr, "053"},     {"경상남도", nullptr, "055"},
      {"전라남도", nullptr, "061"},       {"광주광역시", nullptr, "062"},     {"전라북도", nullptr, "063"},
      {"전북특별자치도", nullptr, "063"}, {"제주특별자치도", nullptr, "064"}, {"경상북도", "경산시", "053"},
      {"경상북도", nullptr, "054"},       {"경기도", "광명시", "02"},         {"경기도", "과천시", "02"},
      {"경기도", "부천시", "032"},        {"경기도", nullptr, "031"},
  };
  return areaCode(rows, std::size(rows), sido, gugun);
}

std::string PostEtc(std::string_view sido, std::string_view gugun, std::string_view dong, std::string_view bunji) {
  std::string s = TrimBlanks(sido);
  if (s == "세종") s = "세종시";
  std::string out;
  for (const std::string& part : {s, TrimBlanks(gugun), TrimBlanks(dong), TrimBlanks(bunji)}) {
    // Empty parts are skipped together with their blank, so the text never gets two blanks in a
    // row from a missing part.
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// The province is left out, and a blank dong is skipped with its separator.
std::string ZipSavedEtc(std::string_view gugun, std::string_view dong, std::string_view dname) {
  std::string out = TrimBlanks(gugun);
  if (!isBlank(dong)) out += " " + TrimBlanks(dong);
  return out + " " + TrimBlanks(dname);
}

std::string ZipImportEtc(std::string_view gugun, std::string_view dong, std::string_view dname,
                         std::string_view bname, std::string_view dr) {
  std::string out = ZipSavedEtc(gugun, dong, dname);
  const std::string b = TrimBlanks(bname), d = TrimBlanks(dr);
  // "역삼동" and "타워" give " (역삼동,타워)"; one of them alone stands without the comma, and with neither
  // there are no brackets.
  if (!b.empty() || !d.empty()) out += " (" + (b.empty() ? d : d.empty() ? b : b + "," + d) + ")";
  return out;
}

// Gives "강남구 역삼동 12 3" for main number 12 and sub-number 3, the same shape as the key from
// ParcelNumberKey().
std::string RegionEtc(std::string_view gugun, std::string_view dong, std::string_view ri, std::string_view gbon,
                      std::string_view gbu) {
  std::string out = TrimBlanks(gugun);
  for (std::string_view part : {dong, ri, gbon, gbu})
    if (!isBlank(part)) out += " " + TrimBlanks(part);
  return out;
}

std::string StoredZipCode(std::string_view code) {
  // Only exactly six digits get the dash: "135080" becomes "135-080", while "06236" and codes
  // already dashed stay as they are. Blanks are not trimmed, so callers do that first.
  const bool sixDigits = code.size() == 6 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
                           return std::isdigit(c);
                         });
  if (!sixDigits) return std::string(code);
  return std::string(code.substr(0, 3)) + "-" + std::string(code.substr(3, 3));
}

bool RoadTableExists() {
  std::error_code ec;
  // With the error code argument a file system error counts as a missing table instead of
  // throwing.
  return fs::exists(paths::resolve((paths::programDir() / "ZIPCODE" / "ZIPCODE.DBF").string()), ec);
}

void OpenSource(Source source, xb::Table& table) {
  if (source == Source::Road)
    OpenZipCodeTable(GetDataPath(), table, false);
  else
    OpenPostCodeTable(GetDataPath(), table, false);
}

std::vector<FoundRow> Search(xb::Table& table, std::string_view typed, std::size_t limit) {
  const std::string text = TrimBlanks(typed);
  const std::string digits = withoutAll(text, "-", "");
  // Dashes are ignored for this test, so "135-080" counts as a code. A blank text does too, since
  // all_of() is true for an empty range.
  const bool code = std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
  table.clearFilter();
  if (code) {
    table.setIndexOrder("ZIPCODE");
    // Seeks the text with its dash, as codes are stored. The listing then runs on in code order up
    // to the limit, past the typed code as well.
    table.seek(text);
  } else {
    table.setIndexOrder("ETC");
    // The $ operator tests whether the text occurs anywhere in ETC, not just at its start; quoting
    // makes the typed text a literal of the expression.
    table.setFilter(xb::quote(text) + " $ ETC");
    table.first();
  }
  // The field itself tells the two tables apart, so the function needs no Source and does not read
  // columns the parcel table lacks.
  const bool road = table.fieldIndex("DNAME") >= 0;
  std::vector<FoundRow> rows;
  for (; !table.eof() && table.recNo() != 0 && rows.size() < limit; table.next()) {
    FoundRow r;
    r.recno = table.recNo();
    r.zipCode = TrimBlanks(table.getString("ZIPCODE"));
    r.etc = TrimBlanks(table.getString("ETC"));
    r.sido = TrimBlanks(table.getString("SIDO"));
    r.gugun = TrimBlanks(table.getString("GUGUN"));
    r.dong = TrimBlanks(table.getString("DONG"));
    if (road) {
      r.dname = TrimBlanks(table.getString("DNAME"));
      r.dr = TrimBlanks(table.getString("DR"));
      r.bname = TrimBlanks(table.getString("BNAME"));
    }
    r.ddd = CopyPadded(table.getString("DDD"), 1, 3);  // as stored: "02 " keeps its blank
    rows.push_back(std::move(r));
  }
  // The table goes back without a filter, but its index order and position stay changed.
  table.clearFilter();
  return rows;
}

namespace {

// Ends with a blank so that a detail can follow directly; empty parts add none.
std::string parcelAddress(const FoundRow& row) {
  std::string a = row.sido + " ";
  if (!row.gugun.empty()) a += row.gugun + " ";
  if (!row.dong.empty()) a += row.dong + " ";
  return a;
}

std::string roadAddressLine(const FoundRow& row) {
  std::string a = row.sido + " " + row.gugun;
  if (!row.dong.empty()) a += " " + row.dong;
  return a + " " + row.dname + " ";
}

// Counts in characters, to go with charCount(); dropping more than there are gives an empty text.
std::string dropChars(std::string_view text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n && at < text.size(); ++i) at += TextCharAt(text, at).bytes;
  return std::string(text.substr(at));
}

std::size_t charCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); at += TextCharAt(text, at).bytes) ++n;
  return n;
}

}  // namespace

AddressPick PickParcel(const FoundRow& row, std::string_view callerDetail) {
  AddressPick p;
  p.zipCode = row.zipCode;
  p.areaCode = row.ddd;
  p.recno = row.recno;
  p.address = parcelAddress(row);
  std::string detail(callerDetail);
  // An address wider than the limit is cut, and the part cut off moves to the front of the detail,
  // so both fields read in sequence still give the whole address.
  if (TextWidth(p.address) > kParcelAddressWidth) {
    std::string head, rest;
    SplitTextAt(p.address, 1, kParcelAddressWidth, head, rest);
    // A detail that already begins with the cut-off part (an earlier pick) does not get it twice.
    if (!rest.empty() && detail.find(rest) != std::string::npos) detail = dropChars(detail, charCount(rest));
    p.address = head;
    detail = rest + detail;
  }
  p.detail = detail;
  return p;
}

AddressPick PickRoad(const FoundRow& row) {
  AddressPick p;
  p.roadName = true;
  p.zipCode = row.zipCode;
  p.areaCode = row.ddd;
  p.recno = row.recno;
  p.address = roadAddressLine(row);
  // Takes whichever of the two names is filled, or both with a comma; if both are empty the detail
  // stays empty.
  const std::string inside = row.bname.empty() ? row.dr : row.dr.empty() ? row.bname : row.bname + "," + row.dr;
  if (!inside.empty()) p.detail = "  (" + inside + ")";
  return p;
}

std::optional<AddressPick> LookupZipCode(Source source, std::string_view code, std::string_view callerDetail) {
  xb::Table t;
  OpenSource(source, t);
  t.setIndexOrder("ZIPCODE");
  const std::string wanted = TrimBlanks(code);
  // The stored code is compared again because a seek may stop at a key that merely begins with the
  // wanted text.
  if (!t.seek(wanted) || TrimBlanks(t.getString("ZIPCODE")) != wanted) return std::nullopt;
  const auto rows = Search(t, wanted, 1);
  if (rows.empty()) return std::nullopt;
  AddressPick p;
  if (source == Source::Road) {
    p = PickRoad(rows[0]);
  } else {
    p.address = parcelAddress(rows[0]);  // the direct lookup does not cut at 40 bytes
    p.zipCode = rows[0].zipCode;
    p.areaCode = rows[0].ddd;
    p.recno = rows[0].recno;
  }
  // The caller's detail replaces the bracketed one PickRoad() built, so a direct lookup keeps what
  // the form already held.
  p.detail = std::string(callerDetail);
  return p;
}

std::string SplitAddress(std::string_view address, int part) {
  // The first row whose markers all occur wins, so a three-marker row must precede the pair it
  // contains. The blank in each marker makes the syllable end a word.
  static const std::vector<std::vector<std::string>> kRows = {
      {"시 ", "구 ", "동 "}, {"구 ", "동 "}, {"시 ", "구 ", "가 "}, {"구 ", "가 "},
      {"도 ", "시 ", "읍 "}, {"시 ", "읍 "}, {"도 ", "시 ", "군 "}, {"시 ", "군 "},
      {"시 ", "동 "},        {"시 ", "면 "}, {"군 ", "읍 ", "리 "}, {"군 ", "면 ", "리 "},
  };
  const std::string text(address);
  for (const auto& row : kRows) {
    const bool all = std::all_of(row.begin(), row.end(), [&](const std::string& m) { return text.find(m) != std::string::npos; });
    if (!all) continue;
    std::string region, rest = text;
    for (const std::string& marker : row) {
      const std::size_t at = rest.find(marker);
      // The test above looked at the whole text, so a marker may lie in the part already moved to
      // the region; it is then skipped.
      if (at == std::string::npos) continue;
      const std::size_t end = at + marker.size() - 1;  // after the syllable, before its blank
      region += rest.substr(0, end);
      // "서울시 강남구 역삼동 12-3" loses one word per marker, leaving " 12-3"; part 1 is then "서울시 강남구
      // 역삼동" and any other part "12-3".
      rest.erase(0, end);
    }
    if (row.size() == 2 && !rest.empty()) {
      region += ' ';
      rest.erase(0, 1);
    }
    return part == 1 ? TrimBlanks(region) : TrimBlanks(rest);
  }
  // No marker row fits, so the text is cut by width alone, like a long parcel address.
  std::string head, rest;
  SplitTextAt(text, 1, kParcelAddressWidth, head, rest);
  return part == 1 ? head : rest;
}

std::string RegionTableFor(std::string_view address) {
  // Entries match the start of the address, so "경기" also covers "경기도". "충북" is no prefix of
  // "충청북도", which is why such provinces appear twice.
  static const std::pair<const char*, const char*> kTables[] = {
      {"서울", "ZIPSW"},     {"부산", "ZIPBS"},     {"대구", "ZIPDG"},     {"인천", "ZIPIC"},
      {"광주", "ZIPKJ"},     {"대전", "ZIPDJ"},     {"울산", "ZIPUS"},     {"경기", "ZIPGG"},
      {"강원", "ZIPKW"},     {"충북", "ZIPCB"},     {"충청북도", "ZIPCB"}, {"충남", "ZIPCN"},
      {"충청남도", "ZIPCN"}, {"전북", "ZIPJB"},     {"전라북도", "ZIPJB"}, {"전남", "ZIPJN"},
      {"전라남도", "ZIPJN"}, {"경북", "ZIPKB"},     {"경상북도", "ZIPKB"}, {"경남", "ZIPKN"},
      {"경상남도", "ZIPKN"}, {"제주", "ZIPJJ"},
  };
  const std::string text = TrimBlanks(address);
  for (const auto& [start, table] : kTables)
    if (text.rfind(start, 0) == 0) return table;
  return {};
}

ParcelKey ParcelNumberKey(std::string_view address) {
  std::vector<std::string> w = words(withoutAll(TrimBlanks(address), "번지", " "), true);
  // A numbered dong loses its digits for the key: "역삼1동" becomes "역삼동".
  if (w[2].find_first_of("0123456789") != std::string::npos) w[2] = removeDigits(w[2]);
  // Used when no word begins with a digit; the key then covers words 1 to 4.
  int k = 3;
  for (int i = 1; i < 8; ++i)
    if (!w[i].empty() && std::isdigit(static_cast<unsigned char>(w[i][0]))) {
      k = i;
      break;
    }
  ParcelKey p;
  // Joins the words from 1 through the sub-number at k + 1. "서울 강남구 역삼동 12-3번지 101호" has its 12 at
  // k = 3 and gives the key "강남구 역삼동 12 3", with " 101호" left as remainder.
  for (int i = 1; i <= k + 1 && i < 8; ++i) p.key += (i > 1 ? " " : "") + w[i];
  p.key = TrimBlanks(p.key);
  if (k + 2 < 8) p.remainder = w[k + 2];
  for (int i = k + 3; i < 8; ++i)
    if (!w[i].empty()) p.remainder += " " + w[i];
  return p;
}

std::optional<RoadAddress> ConvertToRoadAddressIn(const std::vector<fs::path>& folders, std::string_view address) {
  const std::string table = RegionTableFor(address);
  if (table.empty()) return std::nullopt;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (folder.empty() || !fs::exists(paths::join(folder, "ZIPCODE/" + table + ".DBF"), ec)) continue;
    xb::Table t;
    OpenRegionZipTable(folder, t, false, false, table + ".DBF");
    // The first folder that holds the table decides; without a match there, later folders are not
    // tried.
    return seekInTable(t, TrimBlanks(address));
  }
  return std::nullopt;
}

bool ConvertToRoadAddress(const fs::path& folder, std::string_view address, std::string& roadAddress,
                          std::string& detail, std::string& zipCode) {
  // The data folder comes before the caller's folder. The three output strings stay untouched when
  // nothing is found.
  const auto found = ConvertToRoadAddressIn({GetDataPath(), folder}, address);
  if (!found) return false;
  roadAddress = found->address;
  detail = found->detail;
  zipCode = found->zipCode;
  return true;
}

}  // namespace zipcode
