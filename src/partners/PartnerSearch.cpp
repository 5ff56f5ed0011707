// Finding partners (see PartnerSearch.h).
#include "partners/PartnerSearch.h"

#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "xbase/Bytes.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace partners {

// Turns typed text into xBase conditions, applies them as the partner table's filter and reports
// the outcome by the number of rows left. A search builds a condition, sets it, counts, and may go
// on to other fields while the count is zero; the last condition tried stays on the table. A
// number search seeks on an index instead and never counts. The rest copies the current row out
// for a caller, serves the sort list, and saves and restores the search state.
const char* const kSeekPrompt = "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.";
const char* const kSeekTextEmpty = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
const char* const kSeekNoMatch = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";
const char* const kSeekNumberMissing = "관리번호가 없습니다. 찾을 자료를 다시 입력하세요";

namespace {

// chars is a set of single characters, not a substring: " -" removes every blank and every hyphen.
std::string without(std::string s, std::string_view chars) {
  std::erase_if(s, [chars](char c) { return chars.find(c) != std::string_view::npos; });
  return s;
}

void applyQuery(xb::Table& t, const std::string& query) {
  if (query.empty())
    t.clearFilter();
  else
    t.setFilter(query);
}

struct SortItem {
  const char* caption;
  const char* tag;
};
// Position is meaning: tag number n reads entry n - 1, so entries must stay in tag order.
constexpr SortItem kSortItemList[kSortItems] = {
    {"1.업체명순", "QMM01"},   {"2.고객분류순", "QMM04"},  {"3.관리번호순", "QMM05"},
    {"4.구분코드순", "QMC06"}, {"5.구분일자순", "QMM07"},  {"6.D.M 우편순", "QMM17"},
    {"7.사업부주소순", "QMM21"}, {"8.본사주소순", "QMM31"}, {"9.기타사항순", "QMC41"},
};

}  // namespace

std::string ContainsQuery(const std::string& text, const std::string& field) {
  return xb::quote(text) + " $ " + field;
}

// The text is folded here and the field when the condition is evaluated, so "kim" becomes "KIM"
// sought in UPPER(field). Folding only one side would miss matches.
std::string ContainsQueryAnyCase(const std::string& text, const std::string& field) {
  return xb::quote(xb::upperAscii(text)) + " $ UPPER(" + field + ")";
}

// The base filter is applied before anything else, so a blank text or a number search still leaves
// the table with it, or with no filter when there is none.
PartnerSearchResult RunPartnerSearch(xb::Table& partners, const PartnerSearchRequest& request) {
  PartnerSearchResult r;
  const bool based = request.baseFilterOn != 0;
  const std::string suffix = based ? "  .and. " + request.baseFilter : "";
  r.query = based ? request.baseFilter : "";
  applyQuery(partners, r.query);
  const std::string text = TrimBlanks(request.text);
  // A count reads every row the filter looks at: the search's last one stands for the result.
  std::optional<std::uint32_t> counted;
  if (!text.empty()) {
    const std::string noBlanks = without(text, " ");
    // Each call replaces the previous condition rather than narrowing it; only the base filter
    // carries over through the suffix.
    auto apply = [&](const std::string& condition) {
      r.query = condition + suffix;
      applyQuery(partners, r.query);
      counted = partners.count();
      return *counted;
    };
    // Blanks are already gone, so "/ 12" and "/12" both seek eight blanks and "12". A lone "/"
    // pads to blanks only and is reported as not found without a seek. In the other scopes the
    // slash is ordinary text.
    if (request.scope == 0 && noBlanks.starts_with("/")) {
      const std::string number = PadLeft(noBlanks.substr(1), 10);
      partners.setIndexOrder(qmc::number);
      // The field is compared after the seek so that only the whole number counts as found, not a
      // row the seek merely stopped at.
      if (!IsBlank(number) && partners.seek(number) && partners.getString(qmc::number) == TrimBlanksRight(number)) {
        r.outcome = PartnerSearchResult::Outcome::NumberFound;
        r.recno = partners.recNo();
      } else {
        r.outcome = PartnerSearchResult::Outcome::NumberNotFound;
        r.message = kSeekNumberMissing;
      }
      return r;
    }
    if (request.scope == 1) {
      apply(ContainsQueryAnyCase(noBlanks, qmc::addressKey));
    } else if (request.scope == 2) {
      apply(ContainsQuery(noBlanks, qmc::extraKey));
    } else if (apply(ContainsQuery(without(noBlanks, "-"), qmc::mainKey)) == 0 && request.continuous) {
      // Reached only when the main key gave no row. The && chain stops at the first condition with
      // hits; if all fail, the number condition stays applied with count 0. The main key is
      // searched without hyphens, "02-123" as "02123", while these two keep them. The padded
      // number makes "12" match partner 12 but not 112.
      if (apply(ContainsQueryAnyCase(noBlanks, qmc::addressKey)) == 0 && apply(ContainsQuery(noBlanks, qmc::extraKey)) == 0)
        apply(ContainsQuery(PadLeft(text, 10), qmc::number));
    }
  }
  r.count = counted ? *counted : partners.count();
  // Must come before recNo is read below, so that a single hit reports its own row.
  if (r.count > 0) partners.first();
  if (r.count == 0) {
    r.outcome = PartnerSearchResult::Outcome::NoMatch;
    r.message = kSeekNoMatch;
  } else if (r.count == 1) {
    r.outcome = PartnerSearchResult::Outcome::One;
    r.recno = partners.recNo();
  } else {
    r.outcome = PartnerSearchResult::Outcome::Many;
    r.message = "해당자료가 " + std::to_string(r.count) + "개 존재합니다.";
  }
  return r;
}

// Reads the row the table stands on and does not move it. The number is not trimmed, so it keeps
// the leading blanks a seek on it needs.
PartnerPick PickOf(const xb::Table& t) {
  PartnerPick p;
  auto f = [&t](const char* field) { return t.getString(field); };
  auto trimmed = [&t](const char* field) { return TrimBlanks(t.getString(field)); };
  // One flag switches telephone, fax, post code and both address lines together, so a pick never
  // mixes the two offices.
  const bool head = TrimBlanks(f(qmc::directMail)) == "2";
  p.recno = t.recNo();
  p.number = f(qmc::number);
  p.name = trimmed(qmc::name);
  p.representative = trimmed(qmc::representative);
  p.contact = trimmed(qmc::contact);
  p.mobile = trimmed(qmc::contactMobile);
  p.mobileRep = f(qmc::representativeMobile);
  p.email = f(qmc::email);
  p.phone = f(head ? qmc::headPhone : qmc::sitePhone);
  p.fax = f(head ? qmc::headFax : qmc::siteFax);
  p.zip = f(head ? qmc::headPostCode : qmc::sitePostCode);
  p.addr1 = trimmed(head ? qmc::headAddress : qmc::siteAddress);
  p.addr2 = trimmed(head ? qmc::headDetail : qmc::siteDetail);
  return p;
}

std::string DuplicateListQuery(const std::string& typed) {
  return ContainsQuery(without(typed, " -"), qmc::mainKey);
}

// A number outside 1 to 9 gives an empty string instead of reading past the list.
const char* SortItemCaption(int tagNumber) {
  return tagNumber >= 1 && tagNumber <= kSortItems ? kSortItemList[tagNumber - 1].caption : "";
}
const char* SortItemTag(int tagNumber) {
  return tagNumber >= 1 && tagNumber <= kSortItems ? kSortItemList[tagNumber - 1].tag : "";
}

PartnerSeekMemory ReadPartnerSeekMemory(int currentOrder) {
  PartnerSeekMemory m;
  // Read through the settings file itself: the query and the text come back exactly as they were written.
  const auto file = paths::logFile("QMSTRING.INI");
  auto raw = [&file](const char* key, const std::string& def) { return ini::readString(file, kCorpSeekKey, key, def); };
  m.order = static_cast<int>(StrToIntSafe(raw("ORDER", std::to_string(currentOrder))));
  m.query = raw("QUERY", "");
  m.count = static_cast<int>(StrToIntSafe(raw("COUNT", "0")));
  m.text = raw("SDATA", "");
  // Clamped before the cast, since -1 would otherwise turn into record 4294967295.
  m.recno = static_cast<std::uint32_t>(std::max<std::int64_t>(0, StrToIntSafe(raw("RECNO", "1"))));
  m.byName = ReadStringIni(kCorpSeekKey, "SORT", "N") == "Y";
  m.continuous = ReadStringIni(kCorpSeekKey, "NEXT", "N") == "Y";
  const std::int64_t scope = ReadFoundIni(kCorpSeekKey);
  // A stored scope outside 0 to 3 falls back to 0.
  m.scope = scope >= 0 && scope <= 3 ? static_cast<int>(scope) : 0;
  return m;
}

// The key names must match those in ReadPartnerSeekMemory. The scope is written by a separate
// call, as it is read by one.
void WritePartnerSeekMemory(const PartnerSeekMemory& m) {
  WriteStringIni(kCorpSeekKey, "ORDER", std::to_string(m.order));
  WriteStringIni(kCorpSeekKey, "QUERY", m.query);
  WriteStringIni(kCorpSeekKey, "COUNT", std::to_string(m.count));
  WriteStringIni(kCorpSeekKey, "SDATA", m.text);
  WriteStringIni(kCorpSeekKey, "RECNO", std::to_string(m.recno));
  WriteStringIni(kCorpSeekKey, "SORT", m.byName ? "Y" : "N");
  WriteStringIni(kCorpSeekKey, "NEXT", m.continuous ? "Y" : "N");
  WriteFoundIni(kCorpSeekKey, m.scope);
}

}  // namespace partners
