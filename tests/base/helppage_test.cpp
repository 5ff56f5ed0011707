// Support-site addresses and the COM registration refusals.
#include "base/helppage.h"
#include "support/DataFolderFixture.h"

#include <fstream>

TEST(HelpPage, ManualAndUpgradeAddresses) {
  EXPECT_EQ(HelpPageAddress("/board.htm", "h"), std::string(kSupportSite) + "/manualRoom/board.htm");
  EXPECT_EQ(HelpPageAddress("v2024", "u"), std::string(kSupportSite) + "/vuvuDuda/upgrade/co/v2024.htm");
}

class RegisterComDllTest : public DataFolderFixture {};

TEST_F(RegisterComDllTest, AMissingFileAndAnyOtherFileAreRefusedWithTheirMessage) {
  const std::string missing = (dir.path() / "SMSX.DLL").string();
  EXPECT_FALSE(RegisterComDll(missing));
  std::ofstream(dir.path() / "REAL.DLL") << "MZ";
  const std::string present = (dir.path() / "REAL.DLL").string();
  EXPECT_FALSE(RegisterComDll(present));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          missing + "을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다",
                          present + "를 레지스터에 등록할 수 없습니다."}));
}
