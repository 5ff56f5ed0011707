// The workstation's start-up settings: data folder, automatic save, server information, the main window's
// start-up configuration and the values of the data-folder settings dialog.
#include "base/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"
#include "codec/codec.h"
#include "base/ini.h"
#include "base/paths.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

namespace {

// Each test starts with an empty program folder that has no LOG folder yet, and with the clock
// fixed at 2024-05-01 09:30. It writes keys into the INI files under LOG, calls a reader and
// compares the result, repeating this within one test because the readers pick up changed values
// on the next call. Network detection is passed in as a probe object, which lets the server tests
// choose the answer without a real share. The settings dialog is tested in both directions, by
// writing a whole set of values and reading it back.
class Startup : public ::testing::Test {
protected:
  void SetUp() override {
    program = dir.path() / "Orvanta";
    std::filesystem::create_directories(program);
    // The folder's path is known only here, hence the optional members. They are declared after
    // the temporary directory, so they are destroyed before it is.
    programFolder.emplace(program);
    clock.emplace(clock_::fromCivil(2024, 5, 1, 9, 30));
  }
  std::filesystem::path log(const std::string& name) const { return program / "LOG" / name; }
  void server(const char* key, const std::string& value) const {
    ini::writeString(log("QMUSER.INI"), "SERVER", key, value);
  }
  TempDir dir;
  std::optional<ProgramFolder> programFolder;
  std::optional<FixedClock> clock;
  std::filesystem::path program;
};

// Gives the same answer for whatever folder it is asked about, so a case can combine any server
// name with either network state.
class FixedProbe : public NetworkFolderProbe {
public:
  explicit FixedProbe(bool network) : network_(network) {}
  bool isNetworkFolder(const std::filesystem::path&) const override { return network_; }

private:
  bool network_;
};

TEST_F(Startup, DataPathWithoutLogFolderIsTheProgramFolderAndCreatesNothing) {
  EXPECT_EQ(GetDataPath(), paths::programDir());
  EXPECT_TRUE(IsAutoSave());
  // Asking for the data path or the save mode must not create LOG. The server information, the
  // start-up settings and the dialog values do create it, as later tests expect.
  EXPECT_FALSE(std::filesystem::exists(program / "LOG"));
}

TEST_F(Startup, DataPathKeepsTheCaseAndFallsBackOnBlank) {
  const auto data = dir.path() / "Data" / "Mixed";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(program / "LOG");
  EXPECT_EQ(GetDataPath(), paths::programDir());  // key missing

  const struct {
    std::string stored;
    std::filesystem::path expected;
  } cases[] = {
      {data.string(), data},               // the case is kept: an upper-cased path would not exist
      {"  " + data.string() + "  ", data}, // blanks around the name are dropped
      {"", paths::programDir()},
      {"   ", paths::programDir()},
  };
  // Every round overwrites the same key, so each result depends on its own row alone.
  for (const auto& c : cases) {
    server("ServerName", c.stored);
    EXPECT_EQ(GetDataPath(), c.expected) << "[" << c.stored << "]";
  }
  server("ServerName", data.string());
  // On a file system that distinguishes case, this fails if the returned path lost its mixed case.
  EXPECT_TRUE(std::filesystem::is_directory(GetDataPath()));
}

TEST_F(Startup, AutoSaveIsOffOnlyForZero) {
  std::filesystem::create_directories(program / "LOG");
  EXPECT_TRUE(IsAutoSave());
  // Blanks are trimmed before the comparison, so " 0 " switches saving off, while an empty value
  // or "N" leaves it on.
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"1", true}, {"N", true}, {"", true}, {" 0 ", false}};
  for (const auto& c : cases) {
    server("AutoSaveMode", c.value);
    EXPECT_EQ(IsAutoSave(), c.expected) << c.value;
  }
}

TEST_F(Startup, ServerInformation) {
  // No ServerName is stored yet, so the name falls back to the program folder and the machine
  // counts as the server.
  TServerInformation info = ReadServerInformation(FixedProbe(false));
  EXPECT_TRUE(std::filesystem::is_directory(program / "LOG"));
  EXPECT_EQ(info.ServerName, paths::programDir().string());
  EXPECT_TRUE(info.IsServer);
  EXPECT_EQ(info.AutoBackMode, "0");

  std::string upper = program.string();
  // The cast to unsigned char is needed because std::toupper is undefined for negative char
  // values, which bytes of a non-ASCII path can be.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Being the server takes two things: the name must mean the program folder, and that folder must
  // not be on a network. The first and fourth rows differ only in the probe's answer, which alone
  // turns true into false.
  const struct {
    std::string name;
    bool network;
    bool isServer;
  } cases[] = {
      {program.string(), false, true},
      {program.string() + "/", false, true},
      {upper, false, true},                       // names compare without regard to case
      {program.string(), true, false},            // the program folder itself lies on a network share
      {"\\\\OFFICE\\DATA", false, false},
      {"//office/data", false, false},
      {(dir.path() / "Other").string(), false, false},
      {"", false, true},                          // blank: the program folder
  };
  for (const auto& c : cases) {
    server("ServerName", c.name);
    EXPECT_EQ(ReadServerInformation(FixedProbe(c.network)).IsServer, c.isServer) << c.name << " " << c.network;
  }
  server("AutoBackMode", "1");
  EXPECT_EQ(ReadServerInformation(FixedProbe(false)).AutoBackMode, "1");
}

// A probe that knows one folder as a network mount, as the disk spells it.
class MountProbe : public NetworkFolderProbe {
public:
  explicit MountProbe(std::filesystem::path mount) : mount_(std::move(mount)) {}
  // The comparison is exact, so the probe answers true only if it is handed the folder in its
  // on-disk spelling, not the text typed into ServerName.
  bool isNetworkFolder(const std::filesystem::path& folder) const override { return folder == mount_; }

private:
  std::filesystem::path mount_;
};

TEST_F(Startup, NetworkMountIsFoundWhateverTheSpellingOfServerName) {
  // The program folder itself lies on a network mount; ServerName names it in several spellings.
  const auto share = dir.path() / "Share";
  std::filesystem::create_directories(share);
  // Makes the share the program folder for the rest of this test, in place of the one from SetUp.
  const ProgramFolder onTheShare(share);
  std::string upper = share.string();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string backslashed = share.string();
  for (char& ch : backslashed)
    if (ch == '/') ch = '\\';
  for (const std::string& name : {share.string(), upper, backslashed + "\\", share.string() + "//"}) {
    ini::writeString(share / "LOG" / "QMUSER.INI", "SERVER", "ServerName", name);
    // With a mount elsewhere, each spelling must be recognised as the program folder. Only then
    // does the false on the next line show that the mount was found, rather than that the name
    // failed to match.
    EXPECT_TRUE(ReadServerInformation(MountProbe(dir.path() / "Elsewhere")).IsServer) << name;
    EXPECT_FALSE(ReadServerInformation(MountProbe(share)).IsServer) << name;
  }
}

TEST_F(Startup, RealProbeSeesALocalFolderAsLocal) {
  EXPECT_FALSE(NetworkFolderProbe().isNetworkFolder(program));
  // A folder that does not exist is reported as local, too.
  EXPECT_FALSE(NetworkFolderProbe().isNetworkFolder(program / "missing"));
}

TEST_F(Startup, StartupWithNoSettingsFiles) {
  const StartupSettings s = LoadStartupSettings();
  // 1 May 2024 is a Wednesday, hence 수. The missing user name appears as "_" and the missing
  // operator as the default 사용자.
  EXPECT_EQ(s.caption, "【 2024.05.01/수 】 누리반   사용자명: _ / 사용자");
  EXPECT_EQ(s.title, "누리반");
  EXPECT_TRUE(s.maximised);
  EXPECT_EQ(s.color, kColorWhite);
  EXPECT_EQ(s.dataFolder, paths::programDir());
  EXPECT_FALSE(s.partnerWording);
  EXPECT_TRUE(std::filesystem::is_directory(program / "LOG"));
}

TEST_F(Startup, StartupCaptionFromSettings) {
  const auto data = dir.path() / "Data";
  server("ServerName", data.string());
  // The caption draws on two folders: the user name from the data folder's QMUSER.INI, the
  // operator from the program folder's QMSTRING.INI.
  ini::writeString(data / "LOG" / "QMUSER.INI", "SET", "USERNAME", "한길운수");
  ini::writeString(log("QMSTRING.INI"), "PASS", "NAME", "kim");
  // AppMode "1" lets AppName replace the built-in title; with "0", further down, the stored name
  // is ignored.
  server("AppMode", "1");
  server("AppName", "화물콜");
  server("DispFullMode", "0");
  clock->set(clock_::fromCivil(2024, 5, 5, 23, 59));
  StartupSettings s = LoadStartupSettings();
  EXPECT_EQ(s.caption, "【 2024.05.05/일 】 화물콜   사용자명: 한길운수 / KIM");
  EXPECT_EQ(s.title, "화물콜");
  EXPECT_FALSE(s.maximised);
  EXPECT_EQ(s.dataFolder, data);

  // Without the date the whole bracketed part goes, and an empty AppName is taken literally while
  // AppMode is on. What remains of the caption starts with the three separating blanks.
  server("DateShowMode", "0");
  server("AppName", "");
  s = LoadStartupSettings();
  EXPECT_EQ(s.title, "");
  EXPECT_EQ(s.caption, "   사용자명: 한길운수 / KIM");

  server("AppMode", "0");
  server("ServerName", " ");
  s = LoadStartupSettings();
  EXPECT_EQ(s.title, "누리반");
  EXPECT_EQ(s.dataFolder, paths::programDir());  // blank: the program folder, as for every other caller
}

TEST_F(Startup, PartnerWording) {
  EXPECT_FALSE(LoadStartupSettings().partnerWording);
  const auto corp = log("CORPMAIN.INI");
  // CCorpMode is the switch: with "N" the word stored in FCorpMode has no effect.
  ini::writeString(corp, "SET", "CCorpMode", "N");
  ini::writeString(corp, "SET", "FCorpMode", "협력사");
  EXPECT_FALSE(LoadStartupSettings().partnerWording);

  ini::writeString(corp, "SET", "CCorpMode", "Y");
  auto w = LoadStartupSettings().partnerWording;
  ASSERT_TRUE(w);
  EXPECT_EQ(w->toolButton, "협력사자료");
  EXPECT_EQ(w->menu, "협력사관리(&W)   ");
  EXPECT_EQ(w->menuEntryRegister, "&1. 협력사자료  고 객 관 리");
  EXPECT_EQ(w->menuEntryLedger, "&2. 협력사자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송");
  EXPECT_EQ(w->corpMainCaption, " 협력사 자료관리");
  EXPECT_EQ(w->corpRepCaption, " 협력사자료 관리대장");

  // With the switch still on but no word stored, the wording exists and uses the default 거래처.
  ini::eraseKey(corp, "SET", "FCorpMode");
  w = LoadStartupSettings().partnerWording;
  ASSERT_TRUE(w);
  EXPECT_EQ(w->word, "거래처");
}

TEST_F(Startup, DialogValuesWithNoFiles) {
  // The argument is the application name to show when none is stored.
  const ServerSettings s = ReadServerSettings("OrvantaTest");
  EXPECT_TRUE(std::filesystem::is_directory(program / "LOG"));
  EXPECT_EQ(s.serverName, paths::programDir().string());
  EXPECT_EQ(s.appName, "OrvantaTest");
  EXPECT_FALSE(s.appMode);
  EXPECT_FALSE(s.homePageMode);
  EXPECT_TRUE(s.autoSaveMode);
  EXPECT_TRUE(s.dispFullMode);
  EXPECT_TRUE(s.dateShowMode);
  EXPECT_TRUE(s.autoBackMode);  // shown ticked, while the server information reports "0"
  EXPECT_EQ(s.colorMode, 1);
  EXPECT_EQ(s.colorUser, kColorLightGrey);
}

TEST_F(Startup, DialogValuesRoundTrip) {
  // Each field is set to something other than its default, so a field that is not written or not
  // read back breaks the comparison.
  ServerSettings s;
  s.serverName = "//office/data";
  s.appName = "화물콜";
  s.appMode = true;
  s.homePageMode = true;
  s.autoSaveMode = false;
  s.dispFullMode = false;
  s.dateShowMode = false;
  s.autoBackMode = false;
  s.colorMode = 3;
  s.colorUser = 16105118;
  WriteServerSettings(s);
  EXPECT_EQ(ReadServerSettings("x"), s);
  const auto user = log("QMUSER.INI");
  // Reading with an empty default tells a stored "0" from a key that was never written.
  for (const char* key : {"AutoSaveMode", "DispFullMode", "DateShowMode", "AutoBackMode"})
    EXPECT_EQ(ini::readString(user, "SERVER", key, ""), "0") << key;
  for (const char* key : {"AppMode", "HomePageMode"}) EXPECT_EQ(ini::readString(user, "SERVER", key, ""), "1") << key;
  EXPECT_EQ(ini::readString(log("QMCOLOR.INI"), "COLOR", "ColorMode", ""), "3");
  EXPECT_EQ(ini::readString(log("QMCOLOR.INI"), "COLOR", "ColorUser", ""), "16105118");

  // An out-of-range 7 is read as 3, not as the default 1.
  ini::writeString(log("QMCOLOR.INI"), "COLOR", "ColorMode", "7");
  EXPECT_EQ(ReadServerSettings("x").colorMode, 3);
}

TEST_F(Startup, DialogRefusesTextWithoutKoreanCodePageFormAndWritesNothing) {
  // This read also creates LOG, so the missing files below cannot be put down to a missing folder.
  ServerSettings s = ReadServerSettings("x");
  s.appName = "화물 \xF0\x9F\x9A\x9A";  // a truck emoji has no CP949 form
  // This value could be stored without trouble. That no file appears shows the text is checked
  // before the first key is written, so a refused save leaves no partial settings.
  s.autoSaveMode = false;
  EXPECT_THROW(WriteServerSettings(s), codec::EncodingError);
  EXPECT_FALSE(std::filesystem::exists(log("QMUSER.INI")));
  EXPECT_FALSE(std::filesystem::exists(log("QMCOLOR.INI")));
}

}  // namespace
