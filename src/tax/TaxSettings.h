// The tax documents' workstation settings, section [SGS] of <program folder>/LOG/QMTYPE.INI: the record
// TSGSet that the register loads with its own defaults (LoadTaxSettings) and hands to the entry form and
// the prints, and the values the settings dialog shows with its defaults and writes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tax {

// One text per key of [SGS], named after it. Switches are "Y" or "N".
struct TSGSet {
  std::string SGS_FRNO, SGS_FRNOJONG, SGS_FRCOMP, SGS_FRNAME, SGS_FRADDR1, SGS_FRADDR2, SGS_FRUP, SGS_FRJONG,
      SGS_FRCONTACT, SGS_FRMOBILE, SGS_FREMAIL, SGS_HANName, SGS_HANSpec, SGS_SFORM, SGS_GFORM, SGS_NODANS,
      SGS_ZEROHIDE, SGS_ZEROBUGA, SGS_ORGDAN, SGS_NEWDAN, SGS_GDATE, SGS_DANOK, SGS_SEQOK, SGS_SLINEOK,
      SGS_SLINE, SGS_GLINEOK, SGS_GLINE, SGS_BUGAOK, SGS_BUGAPER, SGS_ChangeNo, SGS_DETOK, SGS_FRTEL1,
      SGS_GMISMODE, SGS_GSPCOK, SGS_SSPCOK, SGS_GTrmOK;
};

// A key of [SGS]: its field of TSGSet (none for SGS_FRTEL2, which only the dialog keeps) and the default
// the register takes, which the dialog shows too.
struct TaxSettingKey {
  const char* key;
  std::string TSGSet::*field;
  const char* registerDefault;
};
// Every key in file order: the 36 of TSGSet, then SGS_FRTEL2.
const std::vector<TaxSettingKey>& TaxSettingKeys();

inline constexpr const char* kTaxSettingsFile = "QMTYPE.INI";
inline constexpr const char* kTaxSettingsSection = "SGS";

// The register's record: every key with the register default; the LOG folder is made when missing.
TSGSet LoadTaxSettings();

// The dialog's values by key (SGS_FRTEL2 included), as stored or with the register's defaults.
std::map<std::string, std::string> ReadTaxSettingsDialogValues();
// Writes every key the values hold.
void WriteTaxSettingsDialogValues(const std::map<std::string, std::string>& values);

inline constexpr const char* kTaxSettingsDialogName = "세금계산서/거래명세서 환경설정";

// The refusal of `work` ("인쇄", "전자발행") while the settings hold no supplier (no registration number
// or no name), naming the settings dialog `dialog` where it is entered; empty when a supplier is set.
std::string MissingSupplier(const TSGSet& settings, std::string_view work, std::string_view dialog);

}  // namespace tax
