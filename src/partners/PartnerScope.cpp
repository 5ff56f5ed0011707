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

constexpr const char* kSection = "CORPSCOPE";

std::filesystem::path logFile(const char* name) {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  return paths::logFile(name);
}

}  // namespace

PartnerScope ReadPartnerScope() {
  const auto file = logFile("QMSCOPE.INI");
  auto text = [&file](const char* key) { return ini::readString(file, kSection, key, "_"); };
  auto ticked = [&file](const char* key) { return ini::readString(file, kSection, key, "N") == "Y"; };
  PartnerScope s;
  s.useNumber = ticked("CQMM05");
  s.numberFrom = PadLeft(TrimBlanks(text("FQMM05")), 10);
  s.numberTo = PadLeft(TrimBlanks(text("TQMM05")), 10);
  s.useName = ticked("CQMM01");
  s.name = text("FQMM01");
  s.useCategory = ticked("CQMM04");
  s.category = text("FQMM04");
  s.useGroup = ticked("CQMC06");
  s.group = text("FQMC06");
  s.useDate = ticked("CQMM07");
  s.dateFrom = text("FQMM07");
  s.dateTo = text("TQMM07");
  s.useSiteAddress = ticked("CQMM22");
  s.siteAddress = text("FQMM22");
  s.useHeadAddress = ticked("CQMM32");
  s.headAddress = text("FQMM32");
  return s;
}

void WritePartnerScope(const PartnerScope& s) {
  const auto file = logFile("QMSCOPE.INI");
  auto put = [&file](const char* key, const std::string& value) { ini::writeString(file, kSection, key, value); };
  auto tick = [&put](const char* key, bool on) { put(key, on ? "Y" : "N"); };
  tick("CQMM05", s.useNumber);
  put("FQMM05", s.numberFrom);
  put("TQMM05", s.numberTo);
  tick("CQMM01", s.useName);
  put("FQMM01", TrimBlanks(s.name));
  tick("CQMM04", s.useCategory);
  put("FQMM04", s.category);
  tick("CQMC06", s.useGroup);
  put("FQMC06", s.group);
  tick("CQMM07", s.useDate);
  put("FQMM07", s.dateFrom);
  put("TQMM07", s.dateTo);
  tick("CQMM22", s.useSiteAddress);
  put("FQMM22", TrimBlanks(s.siteAddress));
  tick("CQMM32", s.useHeadAddress);
  put("FQMM32", TrimBlanks(s.headAddress));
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
  if (s.useNumber) range("QMM05", PadLeft(TrimBlanks(s.numberFrom), 10), PadLeft(TrimBlanks(s.numberTo), 10));
  if (s.useName) contains("QMM01", s.name);
  if (s.useCategory) equals("QMM04", s.category);
  if (s.useGroup) equals("QMC06", s.group);
  if (s.useDate) range("QMM07", s.dateFrom, s.dateTo);
  if (s.useSiteAddress) contains("QMM22", s.siteAddress);
  if (s.useHeadAddress) contains("QMM32", s.headAddress);
  return built.size() > 3 ? built.substr(9) : built;
}

std::string ReadPartnerListForm() {
  return TrimBlanks(ini::readString(logFile("QMFORM.INI"), "CORPREP", "REP_FORM", "0"));
}

void WritePartnerListForm(const std::string& form) {
  ini::writeString(logFile("QMFORM.INI"), "CORPREP", "REP_FORM", form);
}

}  // namespace partners
