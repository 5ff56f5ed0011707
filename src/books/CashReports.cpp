// The cash-book reports' rules: see CashReports.h.
#include "books/CashReports.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

namespace books {

namespace {
constexpr const char* kSection = "QMScope93";
std::filesystem::path scopeFile() { return paths::logFile("QMSTRING.INI"); }
// "_" stands for no filter in the file, so a filter that is itself a single "_" cannot be kept.
std::string filterOf(const std::string& kept) { return TrimBlanks(kept) == "_" ? std::string() : kept; }
const char* yes(bool b) { return b ? "Y" : "N"; }
}  // namespace

// Missing keys fall back to the defaults given here. `start` and `end` stay empty and must be set
// before CashEntryInScope is asked, as every real date sorts after an empty end and would be left
// out.
CashScope ReadCashScope() {
  const auto file = scopeFile();
  CashScope s;
  s.noDescriptionSums = ini::readString(file, kSection, "NOQMB02", "Y") == "Y";
  s.noRemarkSums = ini::readString(file, kSection, "NOQMB03", "Y") == "Y";
  s.noBalance = ini::readString(file, kSection, "NOQMB13", "Y") == "Y";
  const std::string buga = ini::readString(file, kSection, "BUGA", "1");
  // Anything but "1" or "2", a damaged value included, becomes "3" and lists all entries.
  s.vatMode = buga == "1" || buga == "2" ? buga : "3";
  s.description = filterOf(ini::readString(file, kSection, "SCOPE02", "_"));
  s.remark = filterOf(ini::readString(file, kSection, "SCOPE03", "_"));
  return s;
}

void WriteCashScope(const CashScope& s) {
  const auto file = scopeFile();
  ini::writeString(file, kSection, "NOQMB02", yes(s.noDescriptionSums));
  ini::writeString(file, kSection, "NOQMB03", yes(s.noRemarkSums));
  ini::writeString(file, kSection, "NOQMB13", yes(s.noBalance));
  ini::writeString(file, kSection, "BUGA", s.vatMode);
  ini::writeString(file, kSection, "SCOPE02", IsBlank(s.description) ? "_" : s.description);
  ini::writeString(file, kSection, "SCOPE03", IsBlank(s.remark) ? "_" : s.remark);
}

// Month "202405" and day "07" give "2024.05.07". The day is not padded here: "7" would give
// "2024.05.7", which sorts after "2024.05.31".
std::string CashEntryDate(CashMonth month, std::string_view day) {
  const std::string key = month.key();
  return key.substr(0, 4) + "." + key.substr(4, 2) + "." + std::string(day);
}

// Dates compare as text, which follows the calendar only while every part has its full width; both
// ends are included. A filter must equal the whole trimmed text, case included.
bool CashEntryInScope(const CashScope& s, std::string_view date, const CashEntryRecord& e) {
  if (date < s.start || date > s.end) return false;
  if (!IsBlank(s.description) && TrimBlanks(e.description) != TrimBlanks(s.description)) return false;
  if (!IsBlank(s.remark) && TrimBlanks(e.remark) != TrimBlanks(s.remark)) return false;
  if (s.vatMode == "1") return e.vatIncluded;
  if (s.vatMode == "2") return !e.vatIncluded;
  return true;
}

std::string CashPeriodTitle(std::string_view vatMode) {
  std::string t = "금  전  관  리 ( 기간별 ";
  if (vatMode == "1") t += "/ 부가세가 포함된 자료만";
  if (vatMode == "2") t += "/ 부가세가 포함되지 않은 자료만";
  return t + " )";
}

void CashGroups::add(const std::string& text, std::int64_t income, std::int64_t expense) {
  // The index keeps positions, not pointers, because `groups_` may move its elements as it grows.
  // The size taken before the push is the new group's place: adding A, B, A gives A at 0 with
  // count 2 and B at 1.
  auto [it, fresh] = index_.try_emplace(text, groups_.size());
  if (fresh) groups_.push_back({text});
  CashGroup& g = groups_[it->second];
  ++g.count;
  g.income += income;
  g.expense += expense;
}

CashGroup CashGroups::total() const {
  CashGroup t;
  for (const CashGroup& g : groups_) {
    t.count += g.count;
    t.income += g.income;
    t.expense += g.expense;
  }
  return t;
}

// Both go together: a position left in the index would point past the emptied list.
void CashGroups::clear() {
  groups_.clear();
  index_.clear();
}

std::string CashReportAmount(std::int64_t amount, std::string_view mask) {
  // A sum beyond the mask's width keeps all its digits rather than losing the leading ones.
  const std::string plain = CashAmountText(amount, true);
  // Under "999,999,999" (11 characters) 1234567890 becomes "1,234,567,890", 13 characters, and is
  // returned unmasked; only shorter texts go through the mask.
  if (static_cast<int>(plain.size()) >= static_cast<int>(mask.size())) return plain;
  return FormatByMask(std::to_string(amount), mask);
}

}  // namespace books
