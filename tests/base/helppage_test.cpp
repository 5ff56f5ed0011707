// Support-site addresses and the COM registration refusals.
#include "base/helppage.h"
#include "base/ini.h"
#include "base/paths.h"
#include "support/DataFolderFixture.h"

#include <fstream>

// For "h" the topic brings its own slash and extension and follows /manualRoom directly; for "u"
// it is a bare name that gets the upgrade folder before it and .htm behind it. An empty site gives
// an empty address, not a path without a host.
TEST(HelpPage, ManualAndUpgradeAddressesOfTheGivenSite) {
  const struct {
    const char* site;
    const char* topic;
    const char* kind;
    const char* address;
  } cases[] = {
      {"https://help.example", "/board.htm", "h", "https://help.example/manualRoom/board.htm"},
      {"https://help.example", "v2024", "u", "https://help.example/vuvuDuda/upgrade/co/v2024.htm"},
      {"", "/board.htm", "h", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpPageAddress(c.site, c.topic, c.kind), c.address) << c.site << c.kind;
  EXPECT_NE(HelpPageFailureText("https://help.example").find("https://help.example"), std::string::npos);
  // rfind from position 0 returning 0 means the text starts with this sentence.
  EXPECT_EQ(HelpPageFailureText("https://help.example").rfind("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r", 0), 0u);
  EXPECT_EQ(HelpPageFailureText(""), kNoHelpInstalled) << "no site set: no help installed, not a connection to check";
  EXPECT_EQ(std::string(kNoHelpInstalled).find("인터넷"), std::string::npos);
}

class SupportSiteTest : public DataFolderFixture {};

TEST_F(SupportSiteTest, TheSiteIsASettingOfTheWorkstation) {
  // Must come before the first write, while the setting is still absent.
  EXPECT_EQ(SupportSite(), "") << "no site is built in";
  const std::pair<const char*, const char*> cases[] = {
      {"https://help.example", "https://help.example"},
      {"  https://help.example/  ", "https://help.example"},
      {"   ", ""},
  };
  for (const auto& [stored, site] : cases) {
    // Each pass overwrites the same key, so SupportSite has to read the file anew at every call.
    // Dropping the final slash keeps HelpPageAddress from doubling it.
    ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "SupportSite", stored);
    EXPECT_EQ(SupportSite(), site) << stored;
  }
}

class RegisterComDllTest : public DataFolderFixture {};

TEST_F(RegisterComDllTest, AMissingFileAndAnyOtherFileAreRefusedWithTheirMessage) {
  const std::string missing = (dir.path() / "SMSX.DLL").string();
  EXPECT_FALSE(RegisterComDll(missing));
  // Two bytes make a file that exists but cannot be loaded as a library, which leads to the second
  // refusal.
  std::ofstream(dir.path() / "REAL.DLL") << "MZ";
  const std::string present = (dir.path() / "REAL.DLL").string();
  EXPECT_FALSE(RegisterComDll(present));
  // One message per refusal, in call order, each opening with the full path.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          missing + "을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다",
                          present + "를 레지스터에 등록할 수 없습니다."}));
}
