// The partner register's multi-condition filter and list layout choice (see PartnerScope.h).
#include "partners/PartnerScope.h"

#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "xbase/Expr.h"

#include <filesystem>
#include <system_error>

namespace partners {

namespace {

// Stores the filter conditions and the list layout choice in two INI files under the log folder,
// and turns the conditions into one xBase expression. Two tables of member pointers drive both
// reading and writing, so a key and its field are paired in one place. Building the expression
// touches no file and works on whatever scope the caller passes.
constexpr const char* kSection = "CORPSCOPE";

// Reading makes the folder too, not only writing. A failure lands in ec instead of throwing, and
// the path is returned regardless.
std::filesystem::path logFile(const char* name) {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  return paths::logFile(name);
}

}  // namespace

namespace {

// The sixteen keys: each condition's switch and its value or values.
struct ScopeKey {
  const char* key;
  std::string PartnerScope::*text;
  bool trimmed;  // the name and the addresses are stored trimmed
};
constexpr std::pair<const char*, bool PartnerScope::*> kSwitches[] = {
    {"CQMM05", &PartnerScope::useNumber},   {"CQMM01", &PartnerScope::useName},
    {"CQMM04", &PartnerScope::useCategory}, {"CQMC06", &PartnerScope::useGroup},
    {"CQMM07", &PartnerScope::useDate},     {"CQMM22", &PartnerScope::useSiteAddress},
    {"CQMM32", &PartnerScope::useHeadAddress}};
const ScopeKey kTexts[] = {
    {"FQMM05", &PartnerScope::numberFrom, false}, {"TQMM05", &PartnerScope::numberTo, false},
    {"FQMM01", &PartnerScope::name, true},        {"FQMM04", &PartnerScope::category, false},
    {"FQMC06", &PartnerScope::group, false},      {"FQMM07", &PartnerScope::dateFrom, false},
    {"TQMM07", &PartnerScope::dateTo, false},     {"FQMM22", &PartnerScope::siteAddress, true},
    {"FQMM32", &PartnerScope::headAddress, true}};

}  // namespace

PartnerScope ReadPartnerScope() {
  const auto file = logFile("QMSCOPE.INI");
  PartnerScope s;
  // Only an exact "Y" turns a condition on; a missing key or any other text leaves it off.
  for (const auto& [key, on] : kSwitches) s.*on = ini::readString(file, kSection, key, "N") == "Y";
  for (const ScopeKey& k : kTexts) s.*k.text = ini::readString(file, kSection, k.key, "_");
  // Restores the right alignment whatever blanks the file kept: "12" becomes eight blanks and
  // "12". Text comparison then follows numeric order, because a blank sorts before a digit.
  s.numberFrom = PadLeft(TrimBlanks(s.numberFrom), 10);
  s.numberTo = PadLeft(TrimBlanks(s.numberTo), 10);
  return s;
}

void WritePartnerScope(const PartnerScope& s) {
  const auto file = logFile("QMSCOPE.INI");
  for (const auto& [key, on] : kSwitches) ini::writeString(file, kSection, key, s.*on ? "Y" : "N");
  for (const ScopeKey& k : kTexts) ini::writeString(file, kSection, k.key, k.trimmed ? TrimBlanks(s.*k.text) : s.*k.text);
}

std::string BuildScopeFilter(const PartnerScope& s) {
  std::string built = ".T.";
  auto range = [&built](const char* field, const std::string& from, const std::string& to) {
    built += std::string(" .and. ( ") + field + " >= " + xb::quote(from) + " ) .and. ( " + field + " <= " + xb::quote(to) + ")";
  };
  auto contains = [&built](const char* field, const std::string& text) {
    built += " .and. ( " + xb::quote(TrimBlanks(text)) + " $ " + field + " )";
  };
  auto equals = [&built](const char* field, const std::string& value) {
    built += std::string(" .and. ( ") + field + " = " + xb::quote(value) + " )";
  };
  // Padded again because the scope may not have come from ReadPartnerScope. Both bounds are
  // inclusive.
  if (s.useNumber) range("QMM05", PadLeft(TrimBlanks(s.numberFrom), 10), PadLeft(TrimBlanks(s.numberTo), 10));
  if (s.useName) contains("QMM01", s.name);
  if (s.useCategory) equals("QMM04", s.category);
  if (s.useGroup) equals("QMC06", s.group);
  if (s.useDate) range("QMM07", s.dateFrom, s.dateTo);
  if (s.useSiteAddress) contains("QMM22", s.siteAddress);
  if (s.useHeadAddress) contains("QMM32", s.headAddress);
  // Each clause begins with " .and.", so the nine characters cut are ".T." and that first "
  // .and.": ".T. .and. ( QMM04 = ..." becomes " ( QMM04 = ...". A changed prefix needs a changed
  // 9. With no clause the size is 3 and ".T." stays.
  return built.size() > 3 ? built.substr(9) : built;
}

std::string ReadPartnerListForm() {
  return TrimBlanks(ini::readString(logFile("QMFORM.INI"), "CORPREP", "REP_FORM", "0"));
}

void WritePartnerListForm(const std::string& form) {
  ini::writeString(logFile("QMFORM.INI"), "CORPREP", "REP_FORM", form);
}

}  // namespace partners
