// The [SMS] settings: see SmsSettings.h.
#include "messaging/SmsSettings.h"

#include <filesystem>

#include "base/boxrules.h"
#include "base/eventlog.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/textwidth.h"
#include "http/http.h"
#include "messaging/MunjaneClient.h"

namespace messaging {

namespace {

// Moves the [SMS] section between QMUSER.INI and plain structs. ReadSmsSettings and
// StoreSmsSettings carry the section as the accounts form edits it, while ReadMunjaneAccount and
// ReadMSoftAccount pick out one gateway's login and options. No values are kept between calls:
// each function goes back to the file, so a later read sees what was stored before it. Values that
// fail a check fall back to a default on reading, and an address that fails one is left out on
// storing.
std::filesystem::path userIni() { return paths::logFile("QMUSER.INI"); }

// Only the exact text "Y" counts as on; "y", "1" or an empty value is off, whatever the default.
bool isYes(std::string_view key, std::string_view def) { return ini::readString(userIni(), "SMS", key, def) == "Y"; }

const char* yesNo(bool on) { return on ? "Y" : "N"; }

}  // namespace

SmsSettings ReadSmsSettings() {
  SmsSettings s;
  const std::string gateway = ini::readString(userIni(), "SMS", "SMS", "5");
  // The length test comes first, so an empty value never reaches gateway[0] and "12" is not taken
  // for "1". Anything rejected, such as "7", leaves the "5" the struct starts with.
  if (gateway.size() == 1 && gateway[0] >= '1' && gateway[0] <= '5') s.gateway = gateway;
  for (std::size_t i = 0; i < kAccountKeys.size(); ++i)
    s.accounts[i] = boxrules::settingText(ini::readString(userIni(), "SMS", kAccountKeys[i], "_"));
  s.host5 = TrimBlanks(ini::readString(userIni(), "SMS", "User5Host", ""));
  s.host4 = TrimBlanks(ini::readString(userIni(), "SMS", "User4Host", ""));
  s.userTele = ini::readString(userIni(), "SMS", "UserTele", "0");
  s.okTele = isYes("OKTele", "N");
  s.answ = isYes("Answ", "N");
  s.dupe = isYes("Dupe", "Y");
  return s;
}

void StoreSmsSettings(const SmsSettings& s) {
  // No error_code is passed here, so a folder that cannot be created throws before any value is
  // written.
  std::filesystem::create_directories(paths::logDir());
  const auto file = userIni();
  ini::writeString(file, "SMS", "SMS", s.gateway);
  for (std::size_t i = 0; i < kAccountKeys.size(); ++i) ini::writeString(file, "SMS", kAccountKeys[i], s.accounts[i]);
  for (const auto& [key, host] : {std::pair{"User5Host", &s.host5}, std::pair{"User4Host", &s.host4}}) {
    // Both sides are trimmed before they are compared, so blanks added around an address are no
    // change and leave no log entry.
    const std::string typed = TrimBlanks(*host);
    const std::string before = TrimBlanks(ini::readString(file, "SMS", key, ""));
    // A skipped address raises no error: the loop goes on to the other one and the remaining
    // settings are still stored. An empty text has no refusal, so a supervisor can clear an
    // address.
    if (typed == before || !IsSupervisor() || !SmsHostRefusal(typed).empty()) continue;
    ini::writeString(file, "SMS", key, typed);
    LogSettingChange(GetDataPath(), "SMS", http::HostOrText(before), http::HostOrText(typed));
  }
  ini::writeString(file, "SMS", "UserTele", s.userTele);
  ini::writeString(file, "SMS", "OKTele", yesNo(s.okTele));
  ini::writeString(file, "SMS", "Answ", yesNo(s.answ));
  ini::writeString(file, "SMS", "Dupe", yesNo(s.dupe));
  if (ini::readString(file, "SMS", "UserCash", "_") != "Y") ini::writeString(file, "SMS", "UserCash", "N");
}

std::string SmsHostRefusal(const std::string& host) {
  const std::string typed = TrimBlanks(host);
  // A text of blanks alone becomes empty here and passes without being put to the gateway's own
  // address check.
  return typed.empty() ? std::string() : munjane::GatewayAddressRefusal(typed);
}

MunjaneAccount ReadMunjaneAccount() {
  std::error_code ec;
  // The error goes into ec and is ignored, so a folder that cannot be made does not stop the read
  // with an exception.
  std::filesystem::create_directories(paths::logDir(), ec);
  MunjaneAccount a;
  a.id = TrimBlanks(ini::readString(userIni(), "SMS", "User5ID", "_"));
  a.password = TrimBlanks(ini::readString(userIni(), "SMS", "User5Pass", "_"));
  a.host = TrimBlanks(ini::readString(userIni(), "SMS", "User5Host", ""));
  a.askBeforeSend = isYes("ANSW", "N");
  a.skipDuplicates = isYes("DUPE", "Y");
  return a;
}

MSoftAccount ReadMSoftAccount() {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  MSoftAccount a;
  a.id = TrimBlanks(ini::readString(userIni(), "SMS", "User4ID", "_"));
  a.password = TrimBlanks(ini::readString(userIni(), "SMS", "User4Pass", "_"));
  a.host = TrimBlanks(ini::readString(userIni(), "SMS", "User4Host", ""));
  const std::int64_t port = StrToIntSafe(ini::readString(userIni(), "SMS", "User4FtpPort", "21"));
  // The range is tested on the 64-bit value, before it is narrowed to int. 0, -1 and 70000 all
  // give 21, while 2121 is kept.
  a.ftpPort = port > 0 && port < 65536 ? static_cast<int>(port) : 21;
  a.askBeforeSend = isYes("ANSW", "N");
  a.skipDuplicates = isYes("DUPE", "Y");
  return a;
}

}  // namespace messaging
