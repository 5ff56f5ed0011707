// The caller pop-up's rules: the caller text from the lookup's description, section BIG of the data
// folder's QMCALLER.INI kept on the screen, and the picture key of each kind of caller.
#include "callerid/CallerPopup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/RecordPicture.h"
#include "base/ini.h"
#include "callerid/CallRegistration.h"
#include "callerid/CallerOptions.h"
#include "callerid/CallerService.h"
#include "support/CallerRows.h"

using namespace callerid;

namespace {

// Rows go into the fixture's own data folder, and the service opens its tables there only when a
// test first asks for a description. The tests of the settings and of the picture key never start
// it and use just the folder.
class PopupTest : public CallerRowsFixture {
protected:
  // Starts the service on the first call and keeps it for the later ones, so a test may call this
  // once per number. The empty settings take the defaults of LookupSettings. A failed start is
  // reported by EXPECT_TRUE, which does not end the test, so the lookup still runs.
  std::string describe(const std::string& number) {
    if (!service.on()) {
      EXPECT_TRUE(service.start(dir.path()));
    }
    return LookupCaller(service.lookupTables(), number, {}).description;
  }
  // One byte is enough, since the picture key depends on which files exist and not on what they
  // hold. The stream is a temporary, closed at the end of the statement, so the file is on disk
  // before the next check.
  void touchPicture(const std::string& key) {
    std::filesystem::create_directories(record_picture::imageFolder(dir.path()));
    std::ofstream(record_picture::pictureFile(dir.path(), key)) << "x";
  }
  CallerService service;
};

TEST_F(PopupTest, NameComesFromTheLabelOfEachKindOfCaller) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  addDriver("5", "박기사", "010-3333-4444");
  addPartner("1", "한빛상사", "031-777-8888");
  // The number loses its outer blanks, and the name comes back without the padding the description
  // gives it up to the field's width.
  EXPECT_EQ(CallerTopText(" 010-1111-2222 ", describe("01011112222")), "010-1111-2222\n김철수");
  EXPECT_EQ(CallerInfoLine(describe("01011112222")), "정보3");
  // A driver's description has no name label of the pop-up's: the number stands alone.
  EXPECT_EQ(CallerTopText("010-3333-4444", describe("01033334444")), "010-3333-4444\n");
  EXPECT_EQ(CallerName(describe("0317778888")), "한빛상사");
}

// The name becomes the test's suffix, so it must be unique within the suite and hold only letters,
// digits and underscores, as GoogleTest demands.
struct ExtractCase {
  const char* name;
  const char* description;
  const char* expected;
};

class NameExtraction : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(NameExtraction, FirstLabelToTheEndOfItsLine) {
  EXPECT_EQ(CallerName(GetParam().description), GetParam().expected);
}

// The label decides and not its place in the text: with the partner's label on the first line and
// the customer's on the second, the customer's "김" is the answer. A value ends at CR LF, at a lone
// LF or at the end of the text. Colons inside it are dropped too, so "홍:길동" gives "홍길동".
INSTANTIATE_TEST_SUITE_P(
    Descriptions, NameExtraction,
    ::testing::Values(ExtractCase{"NoLabel", " 수신번호 : 0212345678", ""},
                      ExtractCase{"Empty", "", ""},
                      ExtractCase{"ColonsGoPaddingTrimmed", " 고객성명 : 홍:길동      \r\n 고객정보 : x", "홍길동"},
                      ExtractCase{"LastLineWithoutBreak", " 고객번호 : 1\r\n 고객성명 : 이순신", "이순신"},
                      ExtractCase{"CustomerLabelBeforePartnerLabel", " 업 체 명 : 상사\r\n 고객성명 : 김", "김"},
                      ExtractCase{"OldCustomerLabel", " 고 객 명 : 최영\r\n", "최영"},
                      ExtractCase{"LoneLineFeed", " 고객성명 : 강감찬\n 고객정보 : y", "강감찬"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ComposeCase {
  const char* name;
  bool info, address;
  const char* expected;
};

class Compose : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(Compose, LinesFollowTheTicks) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(ComposeCallerText("010-1111-2222\n김철수", "단골", "  서울 강남구  ", c.info, c.address), c.expected);
}

// Without the address an empty line opens the text, so the address tick leaves the number of lines
// alone: three without the information, four with it. The address, when ticked, comes last and
// trimmed.
INSTANTIATE_TEST_SUITE_P(
    Ticks, Compose,
    ::testing::Values(ComposeCase{"Neither", false, false, "\n010-1111-2222\n김철수"},
                      ComposeCase{"Address", false, true, "010-1111-2222\n김철수\n서울 강남구"},
                      ComposeCase{"Info", true, false, "\n010-1111-2222\n김철수\n단골"},
                      ComposeCase{"Both", true, true, "010-1111-2222\n김철수\n단골\n서울 강남구"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, LookDefaultsWhenMissingAndComesBackAsWritten) {
  const CallerPopupLook fresh = ReadCallerPopupLook(dir.path());
  // Reading the look is enough to create the LOG folder, even when no settings exist yet.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "LOG"));
  EXPECT_FALSE(fresh.info || fresh.address || fresh.clock || fresh.picture);
  EXPECT_EQ(fresh.fontNameTop, "굴림체");
  EXPECT_EQ(fresh.fontSizeTop, 28);
  EXPECT_EQ(fresh.fontSizeCenter, 36);
  EXPECT_EQ(fresh.top, 10);
  EXPECT_EQ(fresh.width, 800);
  EXPECT_EQ(fresh.height, 600);

  const auto file = CallerPopupSettingsFile(dir.path());
  // Written before the look is saved, so that the check further down can tell whether saving
  // section BIG disturbs section SET.
  ini::writeString(file, "SET", "BIGON", "Y");
  CallerPopupLook look;
  look.info = true;
  look.picture = true;
  look.fontNameCenter = "바탕체";
  look.fontSizeCenter = 48;
  look.top = 33;
  look.left = 44;
  // Height and width differ from each other and from their defaults of 600 and 800, so neither a
  // swap nor a value that was never stored could pass.
  look.height = 555;
  look.width = 666;
  WriteCallerPopupLook(dir.path(), look);
  EXPECT_EQ(ini::readString(file, "BIG", "INF", ""), "Y");
  EXPECT_EQ(ini::readString(file, "BIG", "ADR", ""), "N");
  EXPECT_EQ(ini::readString(file, "SET", "BIGON", ""), "Y");  // the other sections stay
  const CallerPopupLook back = ReadCallerPopupLook(dir.path());
  EXPECT_TRUE(back.info && back.picture && !back.address && !back.clock);
  EXPECT_EQ(back.fontNameCenter, "바탕체");
  EXPECT_EQ(back.fontSizeCenter, 48);
  EXPECT_EQ(back.top, 33);
  EXPECT_EQ(back.left, 44);
  EXPECT_EQ(back.height, 555);
  EXPECT_EQ(back.width, 666);

  // Only "Y" ticks a box; a size that is not a number gives the default.
  ini::writeString(file, "BIG", "TIM", "y");
  // Replaces the stored 666, so the 800 read below can only be the default.
  ini::writeString(file, "BIG", "FormWidth", "넓게");
  EXPECT_FALSE(ReadCallerPopupLook(dir.path()).clock);
  EXPECT_EQ(ReadCallerPopupLook(dir.path()).width, 800);
}

// Both the given and the wanted frame run top, left, height, width, while KeepOnScreen takes the
// screen's width before its height.
struct ScreenCase {
  const char* name;
  int top, left, height, width;
  int wantTop, wantLeft, wantHeight, wantWidth;
};

class KeptOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(KeptOnScreen, On1280By1024) {
  const ScreenCase& c = GetParam();
  CallerPopupLook look;
  look.top = c.top;
  look.left = c.left;
  look.height = c.height;
  look.width = c.width;
  KeepOnScreen(look, 1280, 1024);
  EXPECT_EQ(look.top, c.wantTop);
  EXPECT_EQ(look.left, c.wantLeft);
  EXPECT_EQ(look.height, c.wantHeight);
  EXPECT_EQ(look.width, c.wantWidth);
}

// Each direction is handled by itself. In TooWide the width of 2000 exceeds 1280, so left becomes
// 0 and width 1280, while top 50 and height 600 stay. A size equal to the screen's is not too
// large: ExactlyTheScreen keeps its corner at 7, 9.
INSTANTIATE_TEST_SUITE_P(
    Frames, KeptOnScreen,
    ::testing::Values(ScreenCase{"Fits", 10, 10, 600, 800, 10, 10, 600, 800},
                      ScreenCase{"TooWide", 50, 300, 600, 2000, 50, 0, 600, 1280},
                      ScreenCase{"TooHigh", 200, 300, 1500, 800, 0, 300, 1024, 800},
                      ScreenCase{"NegativeCorner", -20, -5, 600, 800, 0, 0, 600, 800},
                      ScreenCase{"ExactlyTheScreen", 7, 9, 1024, 1280, 7, 9, 1024, 1280}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupCall, LoggedCallAndItsNumberText) {
  CallLogRow row;
  row.tele = "010-1111-2222";
  row.addr = "서울 강남구";
  row.seri = "         7";
  row.mode = "D";
  row.line = "2";
  row.snum = "c240515-094107123-12345";
  CallerOptions options;
  // The one option set here puts the caret in the memo first; the four flags checked last stay
  // false when their options are absent.
  options.values["MEMGO"] = "Y";
  const CallerPopupCall call = PopupCallOf(row, options);
  EXPECT_EQ(call.recordNo, "         7");
  EXPECT_EQ(call.kind, "D");
  EXPECT_EQ(call.address, "서울 강남구");
  EXPECT_EQ(call.serial, row.snum);
  EXPECT_TRUE(call.memoCaretFirst);
  EXPECT_FALSE(call.openCallerRecord || call.openNew || call.loadMemo || call.saveMemo);

  EXPECT_EQ(PopupNumberText("01011112222"), "010-1111-2222");
  // An empty number, a question mark and the withheld text all show the same fixed wording.
  for (const char* hidden : {"", "?", "발신자표시금지"}) EXPECT_EQ(PopupNumberText(hidden), "발신자표시제한") << hidden;
}

// The order of the steps matters, as a customer's key depends on the pictures present: with
// neither it is "12", with P12 alone "P12", and with both "12" again, so the plain name wins.
// Partners and drivers get their letter whether or not a file exists. A blank number gives an
// empty key, not a lone letter.
TEST_F(PopupTest, PictureKeyOfEachKind) {
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "C"), "C12");
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "D"), "D12");
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "P"), "12");  // neither picture yet
  EXPECT_EQ(CallerPictureKey(dir.path(), "          ", "P"), "");
  EXPECT_EQ(CallerPictureKey(dir.path(), "", "C"), "");

  touchPicture("P12");
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "P"), "P12");
  touchPicture("12");
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "P"), "12");
  // A customer's picture of the same number is never a driver's.
  EXPECT_EQ(CallerPictureKey(dir.path(), "        12", "D"), "D12");
}

}  // namespace
