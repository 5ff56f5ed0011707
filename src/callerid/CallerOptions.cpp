// The call-log window's options: see CallerOptions.h.
#include "callerid/CallerOptions.h"

#include <filesystem>

#include "base/boxrules.h"
#include "base/ini.h"
#include "base/paths.h"
#include "base/textnumber.h"
#include "base/textwidth.h"

namespace callerid {
namespace {

// Reads the call-log window's options, port devices and carrier accounts from two INI files in the
// log folder, and derives the window layout and captions from them. The defaults table decides
// which option keys are loaded, so a key missing from it stays absent and text() gives an empty
// string for it. Account IDs and passwords are stored shifted by this step, which writing and
// reading must share: after a change of it, values already stored would read back wrong.
constexpr int kScrambleStep = 3;

std::map<std::string, std::string, std::less<>> buildDefaults() {
  std::map<std::string, std::string, std::less<>> d;
  for (const char* key : {"PRTON", "AUTGO", "BIGON", "MEMON", "MEMGO", "DAYON", "TIMON", "CLPON", "MOSON",
                          "COPON", "CIDNO", "NOBAL", "NOLEN", "SPMON", "ADDNO", "OKCALL", "CIDP2", "CIDP3",
                          "CIDP4", "CIDP5", "MEMOFF", "ChkNA", "ChkNB"})
    d[key] = "N";
  for (const char* key : {"SCRON", "CIDSH", "COLON", "ENTON", "TOPON", "CIDP1"}) d[key] = "Y";
  d["CIDIS"] = "3";
  d["MYCALL"] = "010-";
  d["SCRIS"] = "1";
  d["LINIS"] = "11";
  d["FLDNA"] = "신규A";
  d["FLDNB"] = "신규B";
  for (int port = 1; port <= 5; ++port)
    for (int line = 1; line <= 5; ++line)
      d["CIDN" + std::to_string(port) + std::to_string(line)] =
          "회선" + std::to_string(port) + "x" + std::to_string(line);
  for (int line = 6; line <= 20; ++line) d["CIDx" + IntToStrPad(line, 2, '0')] = "회선" + IntToStrPad(line, 2, '0');
  return d;
}

CarrierAccount readAccount(const std::filesystem::path& file, const char* section, const std::string& use,
                           const std::string& useDefault, const std::string& id, const std::string& password) {
  CarrierAccount a;
  // Only an exact "Y" counts as in use, so the defaults "0" and "N" passed by the caller both mean
  // off.
  a.inUse = ini::readString(file, section, use, useDefault) == "Y";
  a.id = ReadAccountText(file, section, id);
  a.password = ReadAccountText(file, section, password);
  return a;
}

}  // namespace

const std::string& CallerOptions::text(std::string_view key) const {
  // The result is a reference, so the empty answer for an unknown key must outlive the call.
  static const std::string none;
  const auto it = values.find(key);
  return it == values.end() ? none : it->second;
}

const std::map<std::string, std::string, std::less<>>& CallerOptionDefaults() {
  static const auto defaults = buildDefaults();
  return defaults;
}

CallerOptions LoadCallerOptions() {
  std::error_code ec;
  // With the error code passed in, a folder that cannot be made does not throw, and loading goes
  // on.
  std::filesystem::create_directories(paths::logDir(), ec);
  const auto file = paths::logFile("QMCALLER.INI");
  CallerOptions o;
  for (const auto& [key, def] : CallerOptionDefaults()) o.values[key] = ini::readString(file, "SET", key, def);

  for (int port = 1; port <= 5; ++port)
    o.comDevices[static_cast<std::size_t>(port - 1)] =
        ini::readString(file, "PORT", "COM" + std::to_string(port), DefaultComDevice(port));

  const auto user = paths::logFile("QMUSER.INI");
  o.kt = readAccount(user, "KT", "UserOK", "0", "UserID", "UserPW");
  o.lgOn = ini::readString(user, "LGCEN", "UserOK", "N") == "Y";
  o.lgLine = static_cast<int>(ini::readInt(user, "LGCEN", "LINE", 0));
  for (int i = 0; i < 9; ++i) {
    const std::string nn = IntToStrPad(i + 1, 2, '0');
    o.lgLines[static_cast<std::size_t>(i)] = readAccount(user, "LGCEN", "US" + nn, "N", "ID" + nn, "PW" + nn);
  }
  return o;
}

// Ports count from 1 and the devices from 0: port 1 gives /dev/ttyS0.
std::string DefaultComDevice(int port) { return "/dev/ttyS" + std::to_string(port - 1); }

// Writes the entry LoadCallerOptions reads; options already loaded keep their old device.
void SaveComDevice(int port, const std::string& device) {
  std::error_code ec;
  std::filesystem::create_directories(paths::logDir(), ec);
  ini::writeString(paths::logFile("QMCALLER.INI"), "PORT", "COM" + std::to_string(port), device);
}

std::string ScrambleAccountText(std::string_view text) {
  std::string out(text);
  // Only the printable ASCII range moves, and it stays printable: the IDs and passwords are typed in it.
  for (char& c : out)
    if (c >= 0x20 && c <= 0x7E) c = static_cast<char>(0x20 + (c - 0x20 + kScrambleStep) % 95);
  return out;
}

std::string UnscrambleAccountText(std::string_view text) {
  std::string out(text);
  // Adding 95 first keeps the remainder from going negative: a blank gives (0 + 95 - 3) % 95 = 92,
  // which is '|' again.
  for (char& c : out)
    if (c >= 0x20 && c <= 0x7E) c = static_cast<char>(0x20 + (c - 0x20 + 95 - kScrambleStep) % 95);
  return out;
}

std::string ReadAccountText(const std::filesystem::path& file, const std::string& section, const std::string& key) {
  std::string stored = boxrules::settingText(ini::readString(file, section, key, "_"));
  // The quotes were put on after scrambling, so they come off before unscrambling. The size test
  // keeps a lone quote from counting as a pair.
  if (stored.size() >= 2 && stored.front() == '"' && stored.back() == '"') stored = stored.substr(1, stored.size() - 2);
  return UnscrambleAccountText(stored);
}

void WriteAccountText(const std::filesystem::path& file, const std::string& section, const std::string& key,
                      std::string_view text) {
  const std::string scrambled = ScrambleAccountText(text);
  // Scrambling can itself make an edge blank or quote: "ab|" becomes "de " and is stored as "\"de
  // \"". Without the extra pair, a scrambled text that begins and ends with quotes would lose them
  // in ReadAccountText.
  const bool quoted = !scrambled.empty() && (scrambled.front() == ' ' || scrambled.back() == ' ' ||
                                             scrambled.front() == '"' || scrambled.back() == '"');
  ini::writeString(file, section, key, quoted ? '"' + scrambled + '"' : scrambled);
}

CallerWindowLayout LayoutFor(const CallerOptions& options) {
  CallerWindowLayout l;
  const bool memoOff = options.on("MEMOFF");
  l.narrow = options.text("SCRIS") == "2";
  l.memoPanel = memoOff ? 1 : 225;
  l.linePanel = options.text("LINIS") == "11" ? 232 : 156;
  if (l.narrow) {
    l.menu1 = 1;
    l.menu2 = 60;
    l.width = 477;
    l.height = memoOff ? 325 : 550;
  } else {
    l.menu1 = 34;
    l.menu2 = 1;
    l.width = 922;
    l.height = memoOff ? 295 : 520;
  }
  // 76 is the difference between the two line panel heights, 232 - 156; a wide window with the
  // memo shown becomes 520 - 76 = 444 high.
  if (options.text("LINIS") == "06") l.height -= 76;
  return l;
}

std::string NewButtonCaption(const CallerOptions& options, char which) {
  const bool a = which == 'A';
  // The user's own label counts only while its check option is "Y"; otherwise the fixed caption
  // stands, whatever FLDNA or FLDNB holds.
  if (options.text(a ? "ChkNA" : "ChkNB") != "Y") return a ? " 신규A[F2]" : " 신규B[F3]";
  return " " + CutText(options.text(a ? "FLDNA" : "FLDNB"), 5) + (a ? "[F2]" : "[F3]");
}

std::string NotifierMenuCaption(const CallerOptions& options) {
  return options.text("OKCALL") == "Y" ? "&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다"
                                       : "&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다";
}

}  // namespace callerid
