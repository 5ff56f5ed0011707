// The board settings file LOG\KWTYPE.INI: defaults without a file, every edited key written and read
// back, a hand-written CP949 file with names in odd case, and a save that cannot be stored whole.
#include "codec/codec.h"
#include "base/paths.h"
#include "dispatch/BoardSettings.h"
#include "support/TempDir.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class BoardSettingsTest : public ::testing::Test {
protected:
  fs::path iniFile() const { return dir.path() / "LOG" / "KWTYPE.INI"; }
  TempDir dir;
  ProgramFolder programFolder{dir.path()};
};

TEST_F(BoardSettingsTest, WithoutAFileEveryKeyHasItsDefault) {
  TKWSet expected;
  expected.ISCOST = "NONE";
  expected.ISKNOW = "2";
  expected.NETOK = false;
  expected.USEROK = expected.CHUNOK = expected.COUNTOK = expected.SASAOK = expected.NONEOK = "N";
  expected.USERPT = expected.CHUNPT = expected.COUNTPT = expected.NONEPT = "0";
  expected.FIRSTOK = "N";
  expected.HisOn = "N";
  expected.DupeOn = "Y";
  expected.GPhoneOK = "Y";
  expected.GMessage = kDefaultCustomerMessage;
  expected.GMessageOK = "Y";
  expected.BMessage = ".고객정보◇.출발일자-.출발시간-.출발지▷.도착일자-.도착지◇.화물내용/.차종.톤수[.운행요금]";
  expected.BMessageOK = "Y";
  expected.FromOk = false;
  expected.From = "사무실";
  expected.BaseOk = "N";
  expected.Base = "0";
  expected.GoMemo = false;

  EXPECT_EQ(LoadBoardSettings(), expected);
  EXPECT_EQ(std::string(kDefaultCustomerMessage).rfind("고객님 .기사명 기사가 도착할 예정입니다 (", 0), 0u);
  // Reading leaves the workstation as it was.
  EXPECT_FALSE(fs::exists(dir.path() / "LOG"));
}

TEST_F(BoardSettingsTest, EveryEditedKeyIsWrittenAndReadBack) {
  TKWSet s = LoadBoardSettings();
  s.ISCOST = "AUTO";
  s.ISKNOW = "3";
  s.NETOK = true;
  s.FIRSTOK = "Y";
  s.HisOn = "Y";
  s.DupeOn = "N";
  s.GPhoneOK = "N";
  s.GMessage = "고객님 .기사명(.기사휴대폰) 출발했습니다";
  s.GMessageOK = "N";
  s.BMessage = ".고객명 .출발지▷.도착지 [.운행요금]";
  s.BMessageOK = "N";
  s.FromOk = true;
  s.From = "부산 본사";
  s.BaseOk = "Y";
  s.Base = "35,000";
  s.GoMemo = true;
  WriteBoardSettings(s);
  EXPECT_EQ(LoadBoardSettings(), s);

  // On disk: CP949, the keys as the program spells them, switches as "Y"/"N".
  const std::string text = codec::toUtf8(slurp(iniFile()));
  for (const char* line : {"[SET]", "KWS_ISCOST=AUTO", "KWS_ISKNOW=3", "KWS_NETOK=Y", "KWS_FIRSTOK=Y",
                           "KWS_HisOn=Y", "KWS_DupeOn=N", "KWS_GPhoneOK=N", "KWS_GMessageOK=N",
                           "KWS_BMessageOK=N", "KWS_FromOk=Y", "KWS_From=부산 본사", "KWS_BaseOk=Y",
                           "KWS_Base=35,000", "KWS_GoMemo=Y", "KWS_BMessage=.고객명 .출발지▷.도착지 [.운행요금]"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Keys without a control are not written.
  EXPECT_EQ(text.find("KWS_USEROK"), std::string::npos);

  // Switching back off writes "N" over "Y".
  s.NETOK = s.FromOk = s.GoMemo = false;
  s.ISCOST = "NONE";
  WriteBoardSettings(s);
  EXPECT_EQ(LoadBoardSettings(), s);
}

TEST_F(BoardSettingsTest, HandWrittenFileInOddCase) {
  spit(iniFile(), codec::toCp949("; 배차 설정\r\n"
                                 "[set]\r\n"
                                 "kws_iscost = auto\r\n"
                                 "Kws_IsKnow=7\r\n"
                                 "KWS_NETOK=y\r\n"
                                 "kws_fromok=Y\r\n"
                                 "KWS_FROM=  대전 물류센터  \r\n"
                                 "kws_gmessage=.기사명 기사님 출발\r\n"
                                 "KWS_USEROK=Y\r\n"
                                 "kws_userpt=15\r\n"
                                 "[OTHER]\r\n"
                                 "KWS_GoMemo=Y\r\n"));
  const TKWSet s = LoadBoardSettings();
  EXPECT_EQ(s.ISCOST, "auto");  // values are kept as written; only "AUTO" means the route-fare table
  EXPECT_EQ(s.ISKNOW, "7");
  EXPECT_EQ(FareLearningChoice(s.ISKNOW), 3);
  EXPECT_FALSE(s.NETOK);  // only "Y" switches on
  EXPECT_TRUE(s.FromOk);
  EXPECT_EQ(s.From, "대전 물류센터");
  EXPECT_EQ(s.GMessage, ".기사명 기사님 출발");
  EXPECT_EQ(s.USEROK, "Y");
  EXPECT_EQ(s.USERPT, "15");
  EXPECT_FALSE(s.GoMemo);  // another section's key
  EXPECT_EQ(s.BMessage, kDefaultDriverMessage);
  EXPECT_EQ(s.DupeOn, "Y");

  // Saving keeps the keys it does not edit, the comment and the other section.
  TKWSet changed = s;
  changed.ISCOST = "NONE";
  changed.USEROK = "N";  // no control shows it, so it is not written
  WriteBoardSettings(changed);
  const TKWSet again = LoadBoardSettings();
  EXPECT_EQ(again.ISCOST, "NONE");
  EXPECT_EQ(again.USEROK, "Y");
  EXPECT_EQ(again.USERPT, "15");
  const std::string text = codec::toUtf8(slurp(iniFile()));
  EXPECT_NE(text.find("; 배차 설정\r\n"), std::string::npos);
  EXPECT_NE(text.find("[OTHER]\r\nKWS_GoMemo=Y"), std::string::npos);
}

TEST_F(BoardSettingsTest, FareLearningChoiceByStoredValue) {
  const struct {
    const char* stored;
    int choice;
  } cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"7", 3}, {"", 3}, {" 1", 3}, {"12", 3}};
  for (const auto& c : cases) EXPECT_EQ(FareLearningChoice(c.stored), c.choice) << '"' << c.stored << '"';
}

TEST_F(BoardSettingsTest, AValueTheFileCannotHoldSavesNothing) {
  spit(iniFile(), codec::toCp949("[SET]\r\nKWS_ISCOST=AUTO\r\n"));
  const std::string before = slurp(iniFile());
  const struct {
    const char* what;
    std::string TKWSet::*field;
    const char* value;
  } cases[] = {
      {"character without a CP949 form", &TKWSet::BMessage, ".고객명 😀"},
      {"line break", &TKWSet::GMessage, ".기사명\r\nKWS_ISCOST=NONE"},
      {"lone line feed", &TKWSet::From, "본사\n"},
  };
  for (const auto& c : cases) {
    TKWSet s = LoadBoardSettings();
    s.ISCOST = "NONE";
    s.*c.field = c.value;
    EXPECT_THROW(WriteBoardSettings(s), std::runtime_error) << c.what;
    EXPECT_EQ(slurp(iniFile()), before) << c.what;
  }
}

}  // namespace
