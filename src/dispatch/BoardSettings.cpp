// Reading and writing the order board's settings in LOG\KWTYPE.INI: one table of keys, defaults and
// record fields serves both directions.
#include "dispatch/BoardSettings.h"

#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"

#include <array>
#include <stdexcept>

const char* const kDefaultCustomerMessage = "고객님 .기사명 기사가 도착할 예정입니다 (화물콜센터 1588-0000)";
const char* const kDefaultDriverMessage =
    ".고객정보◇.출발일자-.출발시간-.출발지▷.도착일자-.도착지◇.화물내용/.차종.톤수[.운행요금]";

namespace {

struct TextKey {
  const char* key;
  const char* def;
  std::string TKWSet::*field;
  bool edited;  // shown by the settings dialog, so written back by it
};

const std::array<TextKey, 22> kTextKeys = {{
    {"KWS_ISCOST", "NONE", &TKWSet::ISCOST, true},
    {"KWS_ISKNOW", "2", &TKWSet::ISKNOW, true},
    {"KWS_USEROK", "N", &TKWSet::USEROK, false},
    {"KWS_USERPT", "0", &TKWSet::USERPT, false},
    {"KWS_CHUNOK", "N", &TKWSet::CHUNOK, false},
    {"KWS_CHUNPT", "0", &TKWSet::CHUNPT, false},
    {"KWS_COUNTOK", "N", &TKWSet::COUNTOK, false},
    {"KWS_COUNTPT", "0", &TKWSet::COUNTPT, false},
    {"KWS_SASAOK", "N", &TKWSet::SASAOK, false},
    {"KWS_NONEOK", "N", &TKWSet::NONEOK, false},
    {"KWS_NONEPT", "0", &TKWSet::NONEPT, false},
    {"KWS_FIRSTOK", "N", &TKWSet::FIRSTOK, true},
    {"KWS_HisOn", "N", &TKWSet::HisOn, true},
    {"KWS_DupeOn", "Y", &TKWSet::DupeOn, true},
    {"KWS_GPhoneOK", "Y", &TKWSet::GPhoneOK, true},
    {"KWS_GMessage", kDefaultCustomerMessage, &TKWSet::GMessage, true},
    {"KWS_GMessageOK", "Y", &TKWSet::GMessageOK, true},
    {"KWS_BMessage", kDefaultDriverMessage, &TKWSet::BMessage, true},
    {"KWS_BMessageOK", "Y", &TKWSet::BMessageOK, true},
    {"KWS_From", "사무실", &TKWSet::From, true},
    {"KWS_BaseOk", "N", &TKWSet::BaseOk, true},
    {"KWS_Base", "0", &TKWSet::Base, true},
}};

struct SwitchKey {
  const char* key;
  bool TKWSet::*field;
};

// Read as Booleans: only "Y" switches them on.
const std::array<SwitchKey, 3> kSwitchKeys = {{
    {"KWS_NETOK", &TKWSet::NETOK},
    {"KWS_FromOk", &TKWSet::FromOk},
    {"KWS_GoMemo", &TKWSet::GoMemo},
}};

}  // namespace

TKWSet LoadBoardSettings() {
  const auto file = paths::logFile(kBoardSettingsFile);
  TKWSet s;
  for (const auto& k : kTextKeys) s.*k.field = ini::readString(file, kBoardSettingsSection, k.key, k.def);
  for (const auto& k : kSwitchKeys) s.*k.field = ini::readString(file, kBoardSettingsSection, k.key, "N") == "Y";
  return s;
}

void WriteBoardSettings(const TKWSet& settings) {
  // Every key is its own write, so a value the file cannot hold is refused before the first one: the
  // settings are then saved whole or not at all.
  for (const auto& k : kTextKeys) {
    const std::string& value = settings.*k.field;
    if (k.edited && (!codec::isCp949Text(value) || value.find_first_of("\r\n") != std::string::npos))
      throw std::runtime_error(std::string(k.key) + " 값에 저장할 수 없는 문자나 줄바꿈이 있습니다.\r설정을 저장하지 않았습니다.");
  }
  const auto file = paths::logFile(kBoardSettingsFile);
  for (const auto& k : kTextKeys) {
    if (k.edited) ini::writeString(file, kBoardSettingsSection, k.key, settings.*k.field);
  }
  for (const auto& k : kSwitchKeys) ini::writeString(file, kBoardSettingsSection, k.key, settings.*k.field ? "Y" : "N");
}

int FareLearningChoice(const std::string& isKnow) {
  if (isKnow == "1") return 1;
  if (isKnow == "2") return 2;
  return 3;
}
