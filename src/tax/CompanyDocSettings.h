// The company-document module's settings, section [SGS] of <program folder>/LOG/SGMAIN.INI: the record the
// document window reads with its own defaults, and the values the settings dialog shows (with other
// defaults) and writes, the form lists kept as index numbers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tax/TaxSettings.h"

namespace tax {

inline constexpr const char* kCompanyDocSettingsFile = "SGMAIN.INI";
inline constexpr const char* kCompanyDocSettingsSection = "SGS";
inline constexpr const char* kCompanyDocSettingsName = "환경설정";

// A key of the module's [SGS]: its member of TSGSet (none for SGS_FRTEL1/2, which the window does not
// read) and the default the document window reads, which the dialog shows too.
struct CompanyDocSettingKey {
  const char* key;
  std::string TSGSet::*field;
  const char* windowDefault;
};
// The 22 keys in the dialog's order.
const std::vector<CompanyDocSettingKey>& CompanyDocSettingKeys();

// The document window's record: the keys with the window defaults, other members empty. The LOG folder
// is made when missing.
TSGSet LoadCompanyDocSettings();

// The dialog's values by key, as stored or with the window's defaults.
std::map<std::string, std::string> ReadCompanyDocDialogValues();
// Writes every key the values hold.
void WriteCompanyDocDialogValues(const std::map<std::string, std::string>& values);

// The stored value of a form list's index: invoices "0" to "3" (any other index "3"), statements "0" or "1".
std::string InvoiceFormValue(int index);
std::string StatementFormValue(int index);

}  // namespace tax
