// The partner card's settings: see CorpMainSettings.h.
#include "partners/CorpMainSettings.h"

#include <filesystem>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textwidth.h"

namespace partners {
namespace {

std::filesystem::path settingsFile() {
  // The folder is made before the path is handed out, so reading and writing both find it there.
  // This overload throws filesystem_error when the folder cannot be made, so loading the settings
  // can fail as well as saving them.
  std::filesystem::create_directories(paths::logDir());
  return paths::logFile("CORPMAIN.INI");
}

std::string read(const std::filesystem::path& file, const char* key, const char* def) {
  return ini::readString(file, "SET", key, def);
}

// Page 1's switches, with the wording the main window takes.
const char* const kPlainSwitches[] = {"NOZIP", "GoMemo", "AddPic", "CCorpMode"};

}  // namespace

const std::vector<CaptionSetting>& CaptionSettings() {
  static const std::vector<CaptionSetting> list = {
      {"CHK07", "FLD07", "QMM07", "구분일자", "가입일자", "1. 구분일자", true},
      {"CHK04", "FLD04", "QMM04", "고객분류", "회원분류", "2. 고객분류", true},
      {"CHK01", "FLD01", "QMM01", "업 체 명", "클 럽 명", "3. 업 체 명", false},
      {"CHK09", "FLD09", "QMC09", "개업일자", "개업일자", "4. 개업일자", false},
      {"CHK12", "FLD12", "QMC12", "년매출액", "년매출액", "5. 년매출액", false},
      {"CHK13", "FLD13", "QMC13", "종업원수", "종업원수", "6. 종업원수", false},
      {"CHK20", "FLD20", "QMC20", "비고 - 1", "비고 - 1", " 7. 비고 - 1", false},
      {"CHK14", "FLD14", "QMC14", "비고 - 2", "비고 - 2", " 8. 비고 - 2", false},
      {"CHK15", "FLD15", "QMC15", "비고 - 3", "비고 - 3", " 9. 비고 - 3", false},
      {"CHK41", "FLD41", "QMC41", "기타 - 1", "기타 - 1", "10. 기타 - 1", false},
      {"CHK43", "FLD43", "QMC43", "기타 - 2", "기타 - 2", "11. 기타 - 2", false},
      {"CHK42", "FLD42", "QMC42", "기타 - 3", "기타 - 3", "12. 기타 - 3", false},
      {"CHK44", "FLD44", "QMC44", "기타 - 4", "기타 - 4", "13. 기타 - 4", false},
  };
  return list;
}

const std::vector<InputModeSetting>& InputModeSettings() {
  // These are the ten boxes of the caption rows from CHK09 on, in the same order.
  static const std::vector<InputModeSetting> list = {
      {"HAN09", "QMC09"}, {"HAN12", "QMC12"}, {"HAN13", "QMC13"}, {"HAN20", "QMC20"}, {"HAN14", "QMC14"},
      {"HAN15", "QMC15"}, {"HAN41", "QMC41"}, {"HAN43", "QMC43"}, {"HAN42", "QMC42"}, {"HAN44", "QMC44"},
  };
  return list;
}

const std::vector<DuplicateSetting>& DuplicateSettings() {
  // The first field of a row carries the red caption, and LoadCardSettings takes it with front(),
  // so no row may have an empty field list.
  static const std::vector<DuplicateSetting> list = {
      {"DUP01", {"QMM01"}, "1. 업체명"},
      {"DUP13", {"QMM13"}, "2. 대표자 휴대폰"},
      {"DUP12", {"QMM12"}, "3. 담당자 휴대폰"},
      {"DUP27", {"QMM27", "QMM29"}, "4. 사업부전화번호"},
      {"DUP28", {"QMM28"}, "5. 사업부팩스번호"},
      {"DUP34", {"QMM34", "QMM36"}, "6. 본사전화번호"},
      {"DUP35", {"QMM35"}, "7. 본사팩스번호"},
  };
  return list;
}

CardSettings LoadCardSettings() {
  const std::filesystem::path file = settingsFile();
  CardSettings s;
  s.goMemo = read(file, "GoMemo", "N") == "Y";
  s.addPic = read(file, "AddPic", "N") == "Y";
  s.noZip = read(file, "NOZIP", "N") == "Y";
  for (const InputModeSetting& m : InputModeSettings()) s.hangul[m.field] = read(file, m.key, "Y") == "Y";
  for (const CaptionSetting& c : CaptionSettings()) {
    const bool on = read(file, c.check, "N") == "Y";
    // The stored text counts only while its switch is on. With CHK07 "Y" and no FLD07 the card
    // shows "*구분일자", its own caption, not the dialog's proposal "가입일자".
    const std::string text = on ? TrimBlanks(read(file, c.text, c.cardCaption)) : c.cardCaption;
    s.captions[c.field] = (c.picks ? "*" : "") + text;
  }
  for (const DuplicateSetting& d : DuplicateSettings()) {
    // Only exactly "Y" keeps a test on. With DUP27 on, both QMM27 and QMM29 are tested on Enter
    // but only QMM27 turns red; with it off, neither set receives anything.
    if (read(file, d.key, "Y") != "Y") continue;
    for (const char* field : d.fields) s.duplicateTested.insert(field);
    s.redCaptions.insert(d.fields.front());
  }
  return s;
}

std::map<std::string, std::string> ReadSettingsDialogValues() {
  const std::filesystem::path file = settingsFile();
  std::map<std::string, std::string> v;
  for (const char* key : kPlainSwitches) v[key] = read(file, key, "N");
  v["FCorpMode"] = read(file, "FCorpMode", "병원");
  for (const InputModeSetting& m : InputModeSettings()) v[m.key] = read(file, m.key, "Y");
  for (const CaptionSetting& c : CaptionSettings()) {
    v[c.check] = read(file, c.check, "N");
    // The fallback is the dialog's proposal here and the card's own caption in LoadCardSettings.
    // Making the two the same would change either what the dialog offers or what the card shows
    // before a first save.
    v[c.text] = read(file, c.text, c.dialogDefault);
  }
  for (const DuplicateSetting& d : DuplicateSettings()) v[d.key] = read(file, d.key, "Y");
  return v;
}

void WriteSettingsDialogValues(const std::map<std::string, std::string>& values) {
  const std::filesystem::path file = settingsFile();
  // The pairs go out one by one as given, without a check against the tables. A key absent from
  // the map keeps its stored value.
  for (const auto& [key, value] : values) ini::writeString(file, "SET", key, value);
}

}  // namespace partners
