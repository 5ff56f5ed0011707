// The tax documents' settings: see TaxSettings.h.
#include "tax/TaxSettings.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"

namespace tax {
namespace {

// Moves the workstation's settings between an ini section and memory by walking one key table,
// which pairs each key with a record member and a default. Loading the record, reading the
// dialog's values and writing them back share that table, so a key added there reaches all three.
// Each of them asks settingsFile for the path, which makes the folder first and throws when it
// cannot, so even a read can create the folder. The supplier check works on a loaded record alone
// and touches no file.
std::filesystem::path settingsFile() {
  std::filesystem::create_directories(paths::logDir());
  return paths::logFile(kTaxSettingsFile);
}

}  // namespace

// The list is built on the first call and shared by reference afterwards. An entry may have a null
// field, as SGS_FRTEL2 does, so code that goes through the member pointer must test it first.
const std::vector<TaxSettingKey>& TaxSettingKeys() {
  // No supplier is made up: until the user enters the own, its texts are blank and the prints refuse to
  // run (MissingSupplier). The dialog starts from what the register uses, so that saving it for one
  // change writes no other value than the register had.
  static const std::vector<TaxSettingKey> keys = {
      {"SGS_FRNO", &TSGSet::SGS_FRNO, ""},
      {"SGS_FRNOJONG", &TSGSet::SGS_FRNOJONG, ""},
      {"SGS_FRCOMP", &TSGSet::SGS_FRCOMP, ""},
      {"SGS_FRNAME", &TSGSet::SGS_FRNAME, ""},
      {"SGS_FRADDR1", &TSGSet::SGS_FRADDR1, ""},
      {"SGS_FRADDR2", &TSGSet::SGS_FRADDR2, ""},
      {"SGS_FRUP", &TSGSet::SGS_FRUP, ""},
      {"SGS_FRJONG", &TSGSet::SGS_FRJONG, ""},
      {"SGS_FRCONTACT", &TSGSet::SGS_FRCONTACT, ""},
      {"SGS_FRMOBILE", &TSGSet::SGS_FRMOBILE, ""},
      {"SGS_FREMAIL", &TSGSet::SGS_FREMAIL, ""},
      {"SGS_HANName", &TSGSet::SGS_HANName, "Y"},
      {"SGS_HANSpec", &TSGSet::SGS_HANSpec, "Y"},
      {"SGS_SFORM", &TSGSet::SGS_SFORM, "1"},
      {"SGS_GFORM", &TSGSet::SGS_GFORM, "1"},
      {"SGS_NODANS", &TSGSet::SGS_NODANS, "N"},
      {"SGS_ZEROHIDE", &TSGSet::SGS_ZEROHIDE, "N"},
      {"SGS_ZEROBUGA", &TSGSet::SGS_ZEROBUGA, "N"},
      {"SGS_ORGDAN", &TSGSet::SGS_ORGDAN, "N"},
      {"SGS_NEWDAN", &TSGSet::SGS_NEWDAN, "N"},
      {"SGS_GDATE", &TSGSet::SGS_GDATE, "N"},
      {"SGS_DANOK", &TSGSet::SGS_DANOK, "Y"},
      {"SGS_SEQOK", &TSGSet::SGS_SEQOK, "N"},
      {"SGS_SLINEOK", &TSGSet::SGS_SLINEOK, "Y"},
      {"SGS_SLINE", &TSGSet::SGS_SLINE, "_"},
      {"SGS_GLINEOK", &TSGSet::SGS_GLINEOK, "N"},
      {"SGS_GLINE", &TSGSet::SGS_GLINE, "_"},
      {"SGS_BUGAOK", &TSGSet::SGS_BUGAOK, "Y"},
      {"SGS_BUGAPER", &TSGSet::SGS_BUGAPER, "10"},
      {"SGS_ChangeNo", &TSGSet::SGS_ChangeNo, "N"},
      {"SGS_DETOK", &TSGSet::SGS_DETOK, "Y"},
      {"SGS_FRTEL1", &TSGSet::SGS_FRTEL1, ""},
      {"SGS_GMISMODE", &TSGSet::SGS_GMISMODE, "0"},
      {"SGS_GSPCOK", &TSGSet::SGS_GSPCOK, "N"},
      {"SGS_SSPCOK", &TSGSet::SGS_SSPCOK, "N"},
      {"SGS_GTrmOK", &TSGSet::SGS_GTrmOK, "N"},
      {"SGS_FRTEL2", nullptr, ""},
  };
  return keys;
}

TSGSet LoadTaxSettings() {
  const std::filesystem::path file = settingsFile();
  TSGSet s;
  // The member pointer picks the target: without a stored SGS_BUGAPER, s.SGS_BUGAPER becomes "10".
  // Keys without a field are skipped, since the record has no place for them.
  for (const TaxSettingKey& k : TaxSettingKeys())
    if (k.field) s.*k.field = ini::readString(file, kTaxSettingsSection, k.key, k.registerDefault);
  return s;
}

std::map<std::string, std::string> ReadTaxSettingsDialogValues() {
  const std::filesystem::path file = settingsFile();
  std::map<std::string, std::string> values;
  for (const TaxSettingKey& k : TaxSettingKeys())
    values[k.key] = ini::readString(file, kTaxSettingsSection, k.key, k.registerDefault);
  return values;
}

void WriteTaxSettingsDialogValues(const std::map<std::string, std::string>& values) {
  const std::filesystem::path file = settingsFile();
  for (const TaxSettingKey& k : TaxSettingKeys()) {
    // A key absent from the values keeps what the file holds, and a value under a name outside the
    // key table is ignored.
    auto it = values.find(k.key);
    if (it != values.end()) ini::writeString(file, kTaxSettingsSection, k.key, it->second);
  }
}

std::string MissingSupplier(const TSGSet& s, std::string_view work, std::string_view dialog) {
  // One digit from 1 to 9 is enough, so an empty mask such as "   -  -" and an all-zero number
  // both count as not entered.
  const bool numbered = s.SGS_FRNO.find_first_of("123456789") != std::string::npos;
  if (numbered && s.SGS_FRCOMP.find_first_not_of(' ') != std::string::npos) return {};
  return "공급자 정보(등록번호, 업체명)가 설정되지 않아 " + std::string(work) + "할 수 없습니다.\r[" +
         std::string(dialog) + "]의 공급자정보를 먼저 입력하세요.";
}

}  // namespace tax
