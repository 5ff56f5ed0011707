// Start-up configuration of the workstation: see startup.h.
#include "base/startup.h"

#include <sys/vfs.h>

#include <cstdio>
#include <system_error>

#include "base/clock.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/text.h"

namespace {

constexpr std::string_view kServer = "SERVER";
constexpr std::string_view kDefaultTitle = "누리반";

std::filesystem::path userIni() { return paths::logFile("QMUSER.INI"); }

// The error code overload does not throw: a folder that cannot be examined counts as absent.
bool logDirExists() {
  std::error_code ec;
  return std::filesystem::is_directory(paths::logDir(), ec);
}

// The error is dropped on purpose of the signature: callers get no exception and no result, and go
// on to read the settings either way.
void createLogDir() {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
}

std::string programFolderText() { return paths::programDir().string(); }

// ServerName with the program folder in place of a blank or missing value. The INI layer already drops
// the blanks around a value, so a path typed with a stray blank still names the folder.
std::string serverName() {
  // The program folder serves twice: as the default for a missing key, and again below for a key
  // that is present but blank.
  const std::string program = programFolderText();
  const std::string name = ini::readString(userIni(), kServer, "ServerName", program);
  return IsBlank(name) ? program : name;
}

// A folder text reduced for comparison: "\" and "/" alike, no doubled or trailing separator.
std::string comparableFolder(std::string_view text) {
  // Repeated separators collapse at the start too: "\\srv\data\" becomes "/srv/data". The network
  // form can therefore only be recognised on the raw text, before this reduction. A lone "/" is
  // kept as the root.
  std::string out;
  for (char c : text) {
    const char s = c == '\\' ? '/' : c;
    if (s == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(s);
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool isNetworkForm(std::string_view name) {
  return name.starts_with("\\\\") || name.starts_with("//");
}

}  // namespace

// Unlike ReadServerInformation and LoadStartupSettings, this does not create the log folder. While
// that folder is absent the program folder is the answer and the INI file is not consulted.
std::filesystem::path GetDataPath() {
  if (!logDirExists()) return paths::programDir();
  return std::filesystem::path(serverName());
}

bool IsAutoSave() {
  if (!logDirExists()) return true;
  return ini::readString(userIni(), kServer, "AutoSaveMode", "1") != "0";
}

bool NetworkFolderProbe::isNetworkFolder(const std::filesystem::path& folder) const {
  constexpr long kCifs = 0xFF534D42;
  constexpr long kSmb = 0x517B;
  constexpr long kSmb2 = static_cast<long>(0xFE534D42);
  constexpr long kNfs = 0x6969;
  struct statfs info {};
  // A folder that cannot be queried, for instance a missing one, counts as not being on the
  // network.
  if (statfs(folder.c_str(), &info) != 0) return false;
  // The type of f_type differs between platforms and may be signed. With a 64-bit long, a
  // sign-extended 0xFFFFFFFFFF534D42 is cut to 0xFF534D42 and so matches kCifs.
  const auto magic = static_cast<long>(static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul);
  return magic == kCifs || magic == kSmb || magic == kSmb2 || magic == kNfs;
}

TServerInformation ReadServerInformation(const NetworkFolderProbe& probe) {
  // Once the folder exists, GetDataPath and IsAutoSave stop using their fallback answers and read
  // the INI file instead.
  createLogDir();
  TServerInformation info;
  info.ServerName = serverName();
  info.AutoBackMode = ini::readString(userIni(), kServer, "AutoBackMode", "0");
  // The probe looks at the folder as the disk spells it: the text may use "\" or another case.
  if (isNetworkForm(info.ServerName) || probe.isNetworkFolder(paths::resolve(info.ServerName))) {
    info.IsServer = false;
  } else {
    // This workstation is the server only when the data folder is its own program folder. Both
    // sides are reduced first, so "/opt/app/" and "/opt/app" match.
    info.IsServer = paths::sameName(comparableFolder(info.ServerName), comparableFolder(programFolderText()));
  }
  return info;
}

// The word is inserted unchanged: "거래처" gives the tool button "거래처자료" and the main caption " 거래처
// 자료관리".
PartnerWording MakePartnerWording(const std::string& word) {
  PartnerWording w;
  w.word = word;
  w.toolButton = word + "자료";
  w.menu = word + "관리(&W)   ";
  w.menuEntryRegister = "&1. " + word + "자료  고 객 관 리";
  w.menuEntryLedger = "&2. " + word + "자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송";
  w.corpMainCaption = " " + word + " 자료관리";
  w.corpRepCaption = " " + word + "자료 관리대장";
  return w;
}

StartupSettings LoadStartupSettings() {
  StartupSettings s;
  s.color = GetScreenColor();
  createLogDir();
  const auto file = userIni();

  const std::string dispFull = ini::readString(file, kServer, "DispFullMode", "1");
  const std::string appMode = ini::readString(file, kServer, "AppMode", "0");
  const std::string appName = ini::readString(file, kServer, "AppName", kDefaultTitle);
  // A stored AppName takes effect only while AppMode is "1"; otherwise it stays in the file unused
  // and the default title is shown.
  s.title = appMode == "1" ? appName : std::string(kDefaultTitle);
  const std::string dateShow = ini::readString(file, kServer, "DateShowMode", "1");
  s.dataFolder = serverName();

  // The user name comes from the LOG folder under the data folder, not from this workstation's own
  // file, so stations sharing a data folder show the same name. This needs s.dataFolder to be set
  // already.
  const std::string business =
      ini::readString(paths::join(s.dataFolder, "LOG/QMUSER.INI"), "SET", "USERNAME", "_");

  if (dateShow == "1") {
    static constexpr const char* kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};
    const clock_::Civil today = clock_::toCivil(clock_::now());
    char date[16];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", today.year, today.month, today.day);
    // The remainder keeps the index inside the table, which starts with Sunday: a weekday of 7
    // gives "일" just as 0 does.
    s.caption = std::string("【 ") + date + "/" + kWeekdays[today.weekday % 7] + " 】 ";
  }
  s.caption += s.title;
  s.caption += "   사용자명: " + business + " / " + GetCurrentUserName();

  s.maximised = dispFull == "1";
  s.partnerWording = ReadPartnerWording();
  return s;
}

// The result is empty unless the file exists and CCorpMode is exactly "Y"; the word itself falls
// back to "거래처".
std::optional<PartnerWording> ReadPartnerWording() {
  const auto corpFile = paths::logFile("CORPMAIN.INI");
  std::error_code ec;
  if (std::filesystem::is_regular_file(corpFile, ec) &&
      ini::readString(corpFile, "SET", "CCorpMode", "N") == "Y")
    return MakePartnerWording(ini::readString(corpFile, "SET", "FCorpMode", "거래처"));
  return std::nullopt;
}

ServerSettings ReadServerSettings(const std::string& currentTitle) {
  createLogDir();
  const auto file = userIni();
  // Only the exact text "1" switches a flag on; the default passed in decides for a missing key.
  const auto on = [&](std::string_view key, std::string_view def) {
    return ini::readString(file, kServer, key, def) == "1";
  };
  ServerSettings s;
  s.serverName = serverName();
  s.appName = ini::readString(file, kServer, "AppName", currentTitle);
  s.appMode = on("AppMode", "0");
  s.homePageMode = on("HomePageMode", "0");
  s.autoSaveMode = on("AutoSaveMode", "1");
  s.dispFullMode = on("DispFullMode", "1");
  s.dateShowMode = on("DateShowMode", "1");
  s.autoBackMode = on("AutoBackMode", "1");
  const auto colorFile = paths::logFile("QMCOLOR.INI");
  const std::string mode = ini::readString(colorFile, "COLOR", "ColorMode", "1");
  // Any text other than "1" or "2" is read as mode 3.
  s.colorMode = mode == "1" ? 1 : mode == "2" ? 2 : 3;
  // The mask keeps the low 24 bits, so a stored -1 becomes 0x00FFFFFF.
  s.colorUser = static_cast<ColorNumber>(ini::readInt(colorFile, "COLOR", "ColorUser", kColorLightGrey)) &
                0x00FFFFFFu;
  return s;
}

void WriteServerSettings(const ServerSettings& s) {
  // Checked before the first write, so that a refused text leaves both files as they were.
  for (const std::string* text : {&s.serverName, &s.appName}) {
    // Only these two values are free text; the others are written as digits.
    if (!codec::isCp949Text(*text))
      throw codec::EncodingError("저장할 수 없는 문자가 들어 있습니다: " + *text);
  }
  const auto file = userIni();
  const auto flag = [](bool on) { return on ? "1" : "0"; };
  // A blank name may be stored: serverName() turns it back into the program folder on the next
  // read.
  ini::writeString(file, kServer, "ServerName", s.serverName);
  ini::writeString(file, kServer, "AppName", s.appName);
  ini::writeString(file, kServer, "AppMode", flag(s.appMode));
  ini::writeString(file, kServer, "HomePageMode", flag(s.homePageMode));
  ini::writeString(file, kServer, "AutoSaveMode", flag(s.autoSaveMode));
  ini::writeString(file, kServer, "DispFullMode", flag(s.dispFullMode));
  ini::writeString(file, kServer, "DateShowMode", flag(s.dateShowMode));
  ini::writeString(file, kServer, "AutoBackMode", flag(s.autoBackMode));
  const auto colorFile = paths::logFile("QMCOLOR.INI");
  ini::writeString(colorFile, "COLOR", "ColorMode", std::to_string(s.colorMode));
  ini::writeInt(colorFile, "COLOR", "ColorUser", s.colorUser);
}
