// The company-document module's settings: see CompanyDocSettings.h.
#include "tax/CompanyDocSettings.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"

namespace tax {
namespace {

std::filesystem::path settingsFile() {
  std::filesystem::create_directories(paths::logDir());
  return paths::logFile(kCompanyDocSettingsFile);
}

}  // namespace

const std::vector<CompanyDocSettingKey>& CompanyDocSettingKeys() {
  // Until the user enters the own business, the window prints a sample supplier.
  static const std::vector<CompanyDocSettingKey> keys = {
      {"SGS_SFORM", &TSGSet::SGS_SFORM, "0", "0"},
      {"SGS_GFORM", &TSGSet::SGS_GFORM, "0", "0"},
      {"SGS_FRNO", &TSGSet::SGS_FRNO, "000-00-00000", "000-00-00000"},
      {"SGS_FRCOMP", &TSGSet::SGS_FRCOMP, "좋은회사(주)", "업체명"},
      {"SGS_FRNAME", &TSGSet::SGS_FRNAME, "이좋은", "대표자명"},
      {"SGS_FRADDR1", &TSGSet::SGS_FRADDR1, "경기도 성남시 분당구 판교로 200", "주소(행정구역)"},
      {"SGS_FRADDR2", &TSGSet::SGS_FRADDR2, "_", "주소(상세주소)"},
      {"SGS_FRUP", &TSGSet::SGS_FRUP, "서비스", "업태"},
      {"SGS_FRJONG", &TSGSet::SGS_FRJONG, "소프트웨어개발", "종목"},
      {"SGS_FRTEL1", nullptr, "", "전화번호1"},
      {"SGS_FRTEL2", nullptr, "", "전화번호2"},
      {"SGS_HANName", &TSGSet::SGS_HANName, "Y", "Y"},
      {"SGS_HANSpec", &TSGSet::SGS_HANSpec, "Y", "Y"},
      {"SGS_ZEROHIDE", &TSGSet::SGS_ZEROHIDE, "N", "N"},
      {"SGS_ZEROBUGA", &TSGSet::SGS_ZEROBUGA, "N", "N"},
      {"SGS_DANOK", &TSGSet::SGS_DANOK, "Y", "Y"},
      {"SGS_GDATE", &TSGSet::SGS_GDATE, "N", "N"},
      {"SGS_SEQOK", &TSGSet::SGS_SEQOK, "N", "N"},
      {"SGS_SLINEOK", &TSGSet::SGS_SLINEOK, "Y", "N"},
      {"SGS_SLINE", &TSGSet::SGS_SLINE, "_", "하단여백"},
      {"SGS_GLINEOK", &TSGSet::SGS_GLINEOK, "N", "N"},
      {"SGS_GLINE", &TSGSet::SGS_GLINE, "_", "하단여백"},
  };
  return keys;
}

TSGSet LoadCompanyDocSettings() {
  const std::filesystem::path file = settingsFile();
  TSGSet s;
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    if (k.field) s.*k.field = ini::readString(file, kCompanyDocSettingsSection, k.key, k.windowDefault);
  return s;
}

std::map<std::string, std::string> ReadCompanyDocDialogValues() {
  const std::filesystem::path file = settingsFile();
  std::map<std::string, std::string> values;
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    values[k.key] = ini::readString(file, kCompanyDocSettingsSection, k.key, k.dialogDefault);
  return values;
}

void WriteCompanyDocDialogValues(const std::map<std::string, std::string>& values) {
  const std::filesystem::path file = settingsFile();
  for (const CompanyDocSettingKey& k : CompanyDocSettingKeys())
    if (auto it = values.find(k.key); it != values.end())
      ini::writeString(file, kCompanyDocSettingsSection, k.key, it->second);
}

std::string InvoiceFormValue(int index) { return index >= 0 && index <= 2 ? std::to_string(index) : "3"; }

std::string StatementFormValue(int index) { return index == 0 ? "0" : "1"; }

}  // namespace tax
