// The message-box entry points without windows: line splitting and sizing, the text handed to the
// installed handlers, and what ShowDatabaseError answers for each reply.
#include "base/MessageBox.h"
#include "base/ini.h"
#include "base/paths.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Installs handlers that record what would have been shown and answer with a scripted reply.
class MessageRecorder : public ::testing::Test {
protected:
  // The lambdas capture this, so recorded texts land in the members of the running fixture and
  // each test starts with empty vectors.
  void SetUp() override {
    message_box::Handlers h;
    h.inform = [this](const std::string& t) { informed.push_back(t); };
    // The reply is read when a question is asked, not when the handler is installed, so a test may
    // change answer between two calls.
    h.askYesNo = [this](const std::string& q) {
      asked.push_back(q);
      return answer;
    };
    boxes.emplace(message_box::install, std::move(h));
  }

  std::vector<std::string> informed;
  std::vector<std::string> asked;
  bool answer = false;
  // Declared last and therefore destroyed first: the installed handlers refer to the vectors and
  // the reply above, which have to outlive them. It is optional because the handlers can only be
  // built inside SetUp.
  std::optional<Installed<message_box::Handlers>> boxes;
};

}  // namespace

// A text with n breaks gives n + 1 pieces, so the result is not empty even for empty input, and a
// break at the end adds an empty last piece.
TEST(MessageBoxLayout, SplitsAtEveryLineBreak) {
  using V = std::vector<std::string>;
  EXPECT_EQ(message_box::splitLines(""), V{""});
  EXPECT_EQ(message_box::splitLines("abc"), V{"abc"});
  EXPECT_EQ(message_box::splitLines("a\rb"), (V{"a", "b"}));
  EXPECT_EQ(message_box::splitLines("a\r"), (V{"a", ""}));
  EXPECT_EQ(message_box::splitLines("a\r\rb"), (V{"a", "", "b"}));
  // A carriage return followed by a line feed is one break. Counted as two, it would put an empty
  // piece between "a" and "b".
  EXPECT_EQ(message_box::splitLines("a\r\nb\nc"), (V{"a", "b", "c"}));
}

// The expected numbers follow from the line count and the longest line: height is 120 + 12 *
// lines, the widths are 290 or 340 + 5 * longest, and the first button sits at 90 or 32 + 5 *
// longest / 2. For "abc" that gives 290 + 15 = 305 and 90 + 8 = 98.
TEST(MessageBoxLayout, SizesFollowLinesAndLongestLineInBytes) {
  struct Case {
    const char* text;
    int lines, longest, infoWidth, height, okLeft, yesNoWidth, yesLeft;
  };
  const Case cases[] = {
      {"", 1, 0, 290, 132, 90, 340, 32},
      {"abc", 1, 3, 305, 132, 98, 355, 40},          // 15/2 = 7.5 rounds to the even 8
      {"abcdefg", 1, 7, 325, 132, 108, 375, 50},    // 35/2 = 17.5 rounds to the even 18
      {"ab", 1, 2, 300, 132, 95, 350, 37},
      {"홍길동", 1, 6, 320, 132, 105, 370, 47},       // a Korean syllable counts two bytes
      {"가\r12345\r", 3, 5, 315, 156, 102, 365, 44},  // 12.5 rounds to the even 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto info = message_box::informationLayout(c.text);
    EXPECT_EQ(info.lines, c.lines);
    EXPECT_EQ(info.longest, c.longest);
    EXPECT_EQ(info.width, c.infoWidth);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.firstButtonLeft, c.okLeft);
    // The question box shares the height of the information box; its width and button position
    // start from other base values.
    auto yn = message_box::yesNoLayout(c.text);
    EXPECT_EQ(yn.width, c.yesNoWidth);
    EXPECT_EQ(yn.height, c.height);
    EXPECT_EQ(yn.firstButtonLeft, c.yesLeft);
  }
}

TEST_F(MessageRecorder, InformationTurnsBackslashesIntoSlashesQuestionsKeepThem) {
  // Only the text handed to the handler is changed, and the call returns 1. The question below
  // goes through untouched, backslashes included.
  EXPECT_EQ(ShowMessageBox("C:\\Orvanta\\DATA\\QMGUEST.DBF 파일이 없습니다"), 1);
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_EQ(informed[0], "C:/Orvanta/DATA/QMGUEST.DBF 파일이 없습니다");

  answer = true;
  EXPECT_TRUE(AskYesNo("C:\\DATA 를 지우시겠습니까 ?"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "C:\\DATA 를 지우시겠습니까 ?");
  answer = false;
  EXPECT_FALSE(AskYesNo("다시 ?"));
}

TEST_F(MessageRecorder, DatabaseErrorAbandonsUnlessTheUserChoosesToGoOn) {
  // True means the caller must give up. With false as argument there is nothing to choose, so the
  // text goes to inform and no question is asked.
  EXPECT_TRUE(ShowDatabaseError(false));
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_EQ(informed[0], DatabaseErrorText());
  EXPECT_TRUE(asked.empty());

  answer = true;  // yes: ignore the failure and continue
  // The result is the reverse of the reply: yes gives false (go on), no gives true (give up).
  EXPECT_FALSE(ShowDatabaseError(true));
  answer = false;  // no, or the close box
  EXPECT_TRUE(ShowDatabaseError(true));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], DatabaseErrorText() + "문제발생을 무시하고 계속작업을 하시겠습니까 ?");
  // Still the one text from the first call: when a choice is offered, the error appears only as
  // part of the question, not in a separate information box.
  EXPECT_EQ(informed.size(), 1u);
}

TEST(MessageBoxText, DatabaseErrorTextLinesEndWithTwoEmptyLines) {
  TempDir dir;
  // Has to stay alive for the whole loop, because the settings file written below is located
  // through the program folder.
  const ProgramFolder programFolder(dir.path());
  struct Case {
    const char* site;
    const char* line4;
  };
  const Case cases[] = {
      {"https://help.example/", "현재 작업중이던 내용을 기록하시어 고객지원팀 홈페이지(https://help.example)에"},
      {"", "현재 작업중이던 내용을 기록하시어 고객지원팀 홈페이지에"},  // no site: no empty "()"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    // The second case overwrites the same key, so the error text must be built from the current
    // setting at each call. A text kept from the first case would still show the site.
    ini::writeString(paths::logFile("QMUSER.INI"), "SERVER", "SupportSite", c.site);
    // Eight lines, two empty lines, and the piece after the last break where the question goes.
    std::vector<std::string> lines = message_box::splitLines(DatabaseErrorText());
    // Ten breaks give eleven pieces. The last one is empty until a question is appended to it.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "데이타베이스파일의 조작에 문제가 발생하였습니다.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "임의의 자료가 강제로 삭제되었거나 다른 원인으로 인하여 찾지를 못합니다.");
    // The slash at the end of the configured site is dropped before the address goes between the
    // parentheses.
    EXPECT_EQ(lines[3], c.line4);
    EXPECT_EQ(lines[4], "문의하십시오");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "프로그램이 설치되어있는 폴더자체를 압축하여 홈페이지-수리센터로");
    EXPECT_EQ(lines[7], "보내주시면 신속한 문제해결이 가능합니다.");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(message_box::splitLines(DatabaseErrorText() + message_box::kDatabaseErrorQuestion)[10],
              message_box::kDatabaseErrorQuestion);
  }
}

TEST(MessageBoxFallback, WithoutHandlersQuestionsAreAnsweredNo) {
  // Installs a handler set with nothing in it. A question nobody can answer counts as no, which
  // ShowDatabaseError(true) then turns into true, so an unattended run gives up instead of
  // carrying on after a failure.
  const Installed<message_box::Handlers> none(message_box::install, {});
  EXPECT_EQ(ShowMessageBox("표준 오류로"), 1);
  EXPECT_FALSE(AskYesNo("계속 ?"));
  EXPECT_TRUE(ShowDatabaseError(true));
}
