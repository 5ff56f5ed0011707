// The tax documents' settings: see TaxSettings.h.
#include "tax/TaxSettings.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"

namespace tax {
namespace {

std::filesystem::path settingsFile() {
  std::filesystem::create_directories(paths::logDir());
  return paths::logFile(kTaxSettingsFile);
}

}  // namespace

const std::vector<TaxSettingKey>& TaxSettingKeys() {
  // The register's supplier texts are those of a sample supplier until the user enters the own.
  static const std::vector<TaxSettingKey> keys = {
      {"SGS_FRNO", &TSGSet::SGS_FRNO, "000-00-00000", "000-00-00000"},
      {"SGS_FRNOJONG", &TSGSet::SGS_FRNOJONG, "000-00-00000", "000-00-00000"},
      {"SGS_FRCOMP", &TSGSet::SGS_FRCOMP, "한빛화물운송(주)", "업체명"},
      {"SGS_FRNAME", &TSGSet::SGS_FRNAME, "김한빛", "대표자명"},
      {"SGS_FRADDR1", &TSGSet::SGS_FRADDR1, "서울특별시 중구 세종대로 110", "주소(행정구역)"},
      {"SGS_FRADDR2", &TSGSet::SGS_FRADDR2, "_", "주소(상세주소)"},
      {"SGS_FRUP", &TSGSet::SGS_FRUP, "운수업", "업태"},
      {"SGS_FRJONG", &TSGSet::SGS_FRJONG, "화물운송주선", "종목"},
      {"SGS_FRCONTACT", &TSGSet::SGS_FRCONTACT, "Y", "담당자명"},
      {"SGS_FRMOBILE", &TSGSet::SGS_FRMOBILE, "Y", "휴대폰"},
      {"SGS_FREMAIL", &TSGSet::SGS_FREMAIL, "Y", "이메일주소"},
      {"SGS_HANName", &TSGSet::SGS_HANName, "Y", "Y"},
      {"SGS_HANSpec", &TSGSet::SGS_HANSpec, "Y", "Y"},
      {"SGS_SFORM", &TSGSet::SGS_SFORM, "1", "1"},
      {"SGS_GFORM", &TSGSet::SGS_GFORM, "1", "1"},
      {"SGS_NODANS", &TSGSet::SGS_NODANS, "N", "N"},
      {"SGS_ZEROHIDE", &TSGSet::SGS_ZEROHIDE, "N", "N"},
      {"SGS_ZEROBUGA", &TSGSet::SGS_ZEROBUGA, "N", "N"},
      {"SGS_ORGDAN", &TSGSet::SGS_ORGDAN, "N", "N"},
      {"SGS_NEWDAN", &TSGSet::SGS_NEWDAN, "N", "N"},
      {"SGS_GDATE", &TSGSet::SGS_GDATE, "N", "N"},
      {"SGS_DANOK", &TSGSet::SGS_DANOK, "Y", "Y"},
      {"SGS_SEQOK", &TSGSet::SGS_SEQOK, "N", "N"},
      {"SGS_SLINEOK", &TSGSet::SGS_SLINEOK, "Y", "N"},
      {"SGS_SLINE", &TSGSet::SGS_SLINE, "_", "하단여백"},
      {"SGS_GLINEOK", &TSGSet::SGS_GLINEOK, "N", "N"},
      {"SGS_GLINE", &TSGSet::SGS_GLINE, "_", "하단여백"},
      {"SGS_BUGAOK", &TSGSet::SGS_BUGAOK, "Y", "Y"},
      {"SGS_BUGAPER", &TSGSet::SGS_BUGAPER, "10", "10"},
      {"SGS_ChangeNo", &TSGSet::SGS_ChangeNo, "N", "N"},
      {"SGS_DETOK", &TSGSet::SGS_DETOK, "Y", "Y"},
      {"SGS_FRTEL1", &TSGSet::SGS_FRTEL1, "010-", "전화번호1"},
      {"SGS_GMISMODE", &TSGSet::SGS_GMISMODE, "0", "0"},
      {"SGS_GSPCOK", &TSGSet::SGS_GSPCOK, "N", "N"},
      {"SGS_SSPCOK", &TSGSet::SGS_SSPCOK, "N", "N"},
      {"SGS_GTrmOK", &TSGSet::SGS_GTrmOK, "N", "N"},
      {"SGS_FRTEL2", nullptr, "", "전화번호2"},
  };
  return keys;
}

TSGSet LoadTaxSettings() {
  const std::filesystem::path file = settingsFile();
  TSGSet s;
  for (const TaxSettingKey& k : TaxSettingKeys())
    if (k.field) s.*k.field = ini::readString(file, kTaxSettingsSection, k.key, k.registerDefault);
  return s;
}

std::map<std::string, std::string> ReadTaxSettingsDialogValues() {
  const std::filesystem::path file = settingsFile();
  std::map<std::string, std::string> values;
  for (const TaxSettingKey& k : TaxSettingKeys())
    values[k.key] = ini::readString(file, kTaxSettingsSection, k.key, k.dialogDefault);
  return values;
}

void WriteTaxSettingsDialogValues(const std::map<std::string, std::string>& values) {
  const std::filesystem::path file = settingsFile();
  for (const TaxSettingKey& k : TaxSettingKeys()) {
    auto it = values.find(k.key);
    if (it != values.end()) ini::writeString(file, kTaxSettingsSection, k.key, it->second);
  }
}

}  // namespace tax
