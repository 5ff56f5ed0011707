// The partner register's multi-condition filter: its seven conditions as kept in LOG/QMSCOPE.INI
// [CORPSCOPE] (sixteen keys, all written on every close) and the xBase condition they build; and the list
// layout choice of LOG/QMFORM.INI [CORPREP].
#pragma once

#include <string>

namespace partners {

struct PartnerScope {
  bool useNumber = false;
  std::string numberFrom, numberTo;  // right-aligned to ten characters
  bool useName = false;
  std::string name;
  bool useCategory = false;
  std::string category;
  bool useGroup = false;
  std::string group;
  bool useDate = false;
  std::string dateFrom, dateTo;
  bool useSiteAddress = false;
  std::string siteAddress;
  bool useHeadAddress = false;
  std::string headAddress;
  bool operator==(const PartnerScope&) const = default;
};

// Every key of [CORPSCOPE]; the LOG folder is made when missing. A value never written reads as "_", as
// the window shows it; the partner numbers come back right-aligned to ten characters.
PartnerScope ReadPartnerScope();
// All sixteen keys; the name and the addresses trimmed, the other values as given.
void WritePartnerScope(const PartnerScope& scope);

// The condition of the conditions in force, in the window's order, each value quoted; ".T." when none is.
// A filter of several clauses begins with a blank and the first clause.
std::string BuildScopeFilter(const PartnerScope& scope);

// REP_FORM of LOG/QMFORM.INI [CORPREP], trimmed; "0" when missing.
std::string ReadPartnerListForm();
void WritePartnerListForm(const std::string& form);

}  // namespace partners
