// The company-document module's settings: see CompanyDocSettings.h.
#include "tax/CompanyDocSettings.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"

namespace tax {
namespace {

// Keeps the module's settings in one section of an INI file, driven by a single key list. Loading
// into TSGSet, reading the dialog's values and writing them back all walk CompanyDocSettingKeys,
// so a key added there is handled by all three. Each of them gets the file through settingsFile,
// which makes the log folder first, so even a read can create it.
std::filesystem::path settingsFile() {
  std::filesystem::create_directories(paths::logDir());
  return paths::logFile(kCompanyDocSettingsFile);
}

}  // namespace

// The list is built on the first call and the same reference is returned from then on.
const std::vector<CompanyDocSettingKey>& CompanyDocSettingKeys() {
  // No supplier is made up: until the user enters the own business the prints refuse to run, and the
  // dialog shows what the window uses, so that saving it for one change writes nothing else.
  static const std::vector<CompanyDocSettingKey> keys = {
      {"SGS_SFORM", &TSGSet::SGS_SFORM, "0"},
      {"SGS_GFORM", &TSGSet::SGS_GFORM, "0"},
      {"SGS_FRNO", &TSGSet::SGS_FRNO, ""},
      {"SGS_FRCOMP", &TSGSet::SGS_FRCOMP, ""},
      {"SGS_FRNAME", &TSGSet::SGS_FRNAME, ""},
      {"SGS_FRADDR1", &TSGSet::SGS_FRADDR1, ""},
      {"SGS_FRADDR2", &TSGSet::SGS_FRADDR2, ""},
      {"SGS_FRUP", &TSGSet::SGS_FRUP, ""},
      {"SGS_FRJONG", &TSGSet::SGS_FRJONG, ""},
      {"SGS_FRTEL1", nullptr, ""},
      {"SGS_FRTEL2", nullptr, ""},
      {"SGS_HANName", &TSGSet::SGS_HANName, "Y"},
      {"SGS_HANSpec", &TSGSet::SGS_HANSpec, "Y"},
      {"SGS_ZEROHIDE", &TSGSet::SGS_ZEROHIDE, "N"},
      {"SGS_ZEROBUGA", &TSGSet::SGS_ZEROBUGA, "N"},
      {"SGS_DANOK", &TSGSet::SGS_DANOK, "Y"},
      {"SGS_GDATE", &TSGSet::SGS_GDATE, "N"},
      {"SGS_SEQOK", &TSGSet::SGS_SEQOK, "N"},
      {"SGS_SLINEOK", &TSGSet::SGS_SLINEOK, "Y"},
      {"SGS_SLINE", &TSGSet::SGS_SLINE, "_"},
      {"SGS_GLINEOK", &TSGSet::SGS_GLINEOK, "N"},
      {"SGS_GLINE", &TSGSet::SGS_GLINE, "_"},
  };
  return keys;
}

TSGSet LoadCompanyDocSettings() {
  const std::filesystem::path file = settingsFile();
  TSGSet s;
  // Keys without a member are passed over here, yet the dialog functions still read and write
  // them.
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    if (k.field) s.*k.field = ini::readString(file, kCompanyDocSettingsSection, k.key, k.windowDefault);
  return s;
}

std::map<std::string, std::string> ReadCompanyDocDialogValues() {
  const std::filesystem::path file = settingsFile();
  std::map<std::string, std::string> values;
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    values[k.key] = ini::readString(file, kCompanyDocSettingsSection, k.key, k.windowDefault);
  return values;
}

void WriteCompanyDocDialogValues(const std::map<std::string, std::string>& values) {
  const std::filesystem::path file = settingsFile();
  // A key the map lacks keeps its stored value, and a map entry outside the list is ignored.
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    if (auto it = values.find(k.key); it != values.end())
      ini::writeString(file, kCompanyDocSettingsSection, k.key, it->second);
}

// Index 2 gives "2", while -1 and 7 both give "3", which CompanyInvoicePrintOf turns into print
// 47.
std::string InvoiceFormValue(int index) { return index >= 0 && index <= 2 ? std::to_string(index) : "3"; }

// Any index but 0, a negative one included, gives "1".
std::string StatementFormValue(int index) { return index == 0 ? "0" : "1"; }

}  // namespace tax
