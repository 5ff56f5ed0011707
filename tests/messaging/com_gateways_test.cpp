// The SureM and Namoo gateways over scripted component doubles: the parts of a long text and the pause
// between them, the phone split, which account each gateway reads, results, a failing part, prices of 0,
// groups with duplicates, component errors, the kept lines, and the Linux stand-ins that call nothing.
#include "messaging/ComGateways.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/layout.h"
#include "base/paths.h"
#include "messaging/RecordingView.h"
#include "support/DataFolderFixture.h"

using namespace messaging;

namespace {

class ComGatewayTest : public DataFolderFixture {
protected:
  // The base class prepares the data folder first; the accounts are then written to the settings
  // file, ready for a log-in to read.
  void SetUp() override {
    DataFolderFixture::SetUp();
    // The first entry names std::pair so that the list's type can be deduced; the others can then
    // be bare braces.
    for (const auto& [key, value] : {std::pair{"UserSID", "sid1"}, {"UserSPass", "spw1"}, {"UserMID", "mid2"},
                                     {"UserMPass", "mpw2"}, {"UserNID", "nid"}, {"UserNPASS", "npw"}})
      ini::writeString(paths::logFile("QMUSER.INI"), "SMS", key, value);
    platform::installSuremComponents(surem);
    platform::installNamooComponent(namoo);
    // Replaces the real wait, so the tests do not sleep, and notes how many parts had gone out
    // when each pause came.
    suremGw.pause = [this](std::chrono::steady_clock::time_point) { ++pauses; pausesAt.push_back(surem->smsCalls.size()); };
  }
  // The doubles are installed outside the fixture, so they are taken out again before the next
  // test.
  void TearDown() override {
    platform::installSuremComponents(nullptr);
    platform::installNamooComponent(nullptr);
    DataFolderFixture::TearDown();
  }
  SendInputs single(const std::string& message) {
    SendInputs in;
    in.to = "010-1234-5678";
    in.from = "02-123-4567";
    in.message = message;
    return in;
  }
  // Fills the block with numbers that differ in their last digit; n up to 10 keeps them at eleven
  // digits. The marks and DupeCount are set together, and each index in dupes must be below n.
  void group(TSmsRecipientBlock& block, int n, std::initializer_list<int> dupes) {
    for (int i = 0; i < n; ++i) block.Items.push_back({"", "0101234567" + std::to_string(i), "", ' '});
    for (int d : dupes) {
      block.Items[static_cast<std::size_t>(d)].Mark = '*';
      ++block.DupeCount;
    }
  }

  // Shared, so the test can still script and inspect the double after installing it.
  std::shared_ptr<platform::ScriptedSurem> surem = std::make_shared<platform::ScriptedSurem>();
  std::shared_ptr<platform::ScriptedNamoo> namoo = std::make_shared<platform::ScriptedNamoo>();
  // Declared before the two gateways, which are constructed with it.
  RecordingView view;
  SuremGateway suremGw{view};
  NamooGateway namooGw{view};
  int pauses = 0;
  std::vector<std::size_t> pausesAt;
};

// The split goes by length: eleven digits give 3-4-4, ten 3-3-4 and nine 2-3-4. Eleven digits
// starting with 013 give 4-3-4, and with twelve the last group takes the six left over.
TEST(SplitPhone, ThirteenFourDigitsElevenTenAndOtherLengths) {
  const struct {
    const char* digits;
    std::array<std::string, 3> parts;
  } cases[] = {
      {"01312345678", {"0131", "234", "5678"}}, {"01012345678", {"010", "1234", "5678"}},
      {"0212345678", {"021", "234", "5678"}},   {"021234567", {"02", "123", "4567"}},
      {"010123456789", {"010", "123", "456789"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPhone(c.digits), c.parts) << c.digits;
}

TEST_F(ComGatewayTest, ALongSuremTextGoesInPartsOf88BytesWithAPauseBeforeEachLaterPart) {
  ASSERT_TRUE(suremGw.Login(false));
  // 200 bytes make 88 + 88 + 24, so three calls.
  suremGw.Send(single(std::string(200, 'a')));
  ASSERT_EQ(surem->smsCalls.size(), 3u);
  EXPECT_EQ(surem->smsCalls[0].part.size(), 88u);
  EXPECT_EQ(surem->smsCalls[1].part.size(), 88u);
  EXPECT_EQ(surem->smsCalls[2].part.size(), 24u);
  // The first pause comes with one part sent and the second with two: there is none before the
  // first part or after the last.
  EXPECT_EQ(pausesAt, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(surem->smsCalls[0].recv1 + L"/" + surem->smsCalls[0].recv2 + L"/" + surem->smsCalls[0].recv3,
            L"010/1234/5678");
  EXPECT_EQ(surem->smsCalls[0].deptCode, L"D01");
  EXPECT_EQ(surem->smsCalls[0].date + surem->smsCalls[0].time, L"00000000000000");
  EXPECT_EQ(view.messages.back(), "SMS 전송을 완료하였습니다.");
}

TEST_F(ComGatewayTest, TheFirstFailingPartIsReportedAndTheRestAreNotSent) {
  // 1 is success and 67 means the balance is too low. The third result is there to show that it is
  // not used.
  surem->smsResults = {1, 67, 1};
  ASSERT_TRUE(suremGw.Login(false));
  suremGw.Send(single(std::string(200, 'a')));
  EXPECT_EQ(surem->smsCalls.size(), 2u);
  EXPECT_EQ(view.messages.front(), "******** 전송실패: 잔액부족 ****************");
}

// GatewayNo picks the account when Login runs, so after changing it a new Login is needed: "2"
// gives UserMID and "1" gives UserSID.
TEST_F(ComGatewayTest, GatewayTwoReadsItsOwnAccountAndCaption) {
  suremGw.GatewayNo = "2";
  ASSERT_TRUE(suremGw.Login(false));
  EXPECT_EQ(suremGw.account().id, "mid2");
  EXPECT_EQ(suremGw.Caption(), " 문자메시지-슈어엠2");
  suremGw.GatewayNo = "1";
  ASSERT_TRUE(suremGw.Login(false));
  EXPECT_EQ(suremGw.account().id, "sid1");
}

TEST_F(ComGatewayTest, SuremLoginFailureIsNotRetriedAndAPriceOfZeroNeverDivides) {
  // The answer holds the result code, department code, balance and price. A code other than 1,
  // here 99, refuses the log-in and ends this Send before a part goes out.
  surem->loginAnswer = {99, L"", 0, 0};
  suremGw.Send(single("a"));
  EXPECT_EQ(surem->logins, 1);
  EXPECT_TRUE(view.messages[0].starts_with("***** 로그인: 패스워드가 틀립니다"));
  suremGw.Send(single("a"));
  EXPECT_EQ(surem->logins, 1);
  EXPECT_EQ(surem->smsCalls.size(), 1u);  // LoginTried: the send goes on without a second log-in

  surem->loginAnswer = {1, L"D", 500, 0};
  // An explicit Login still reaches the component after the failed attempt.
  ASSERT_TRUE(suremGw.Login(false));
  EXPECT_EQ(view.cost, "500");
  // With a price of 0 the number of messages left cannot be worked out, so its label stays empty
  // while the balance is shown.
  EXPECT_EQ(view.count, "");
  group(suremGw.Recipients, 3, {});
  SendInputs in = single("a");
  // The marker in the To field makes Send use the recipient block, one call for each of the three
  // numbers.
  in.to = GroupMarker(3);
  view.messages.clear();
  surem->smsCalls.clear();
  suremGw.Send(in);
  EXPECT_EQ(surem->smsCalls.size(), 3u);
}

TEST_F(ComGatewayTest, AComponentErrorEndsTheCommandWithItsText) {
  ASSERT_TRUE(suremGw.Login(false));
  // Switched on after the log-in, so the error is raised by the send itself.
  surem->raise = true;
  view.messages.clear();
  suremGw.Send(single("a"));
  // Exactly one message: no completion text follows the error.
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_TRUE(view.messages[0].starts_with("문자메시지 구성요소 오류"));
}

TEST_F(ComGatewayTest, OnLinuxTheComponentsAreMissingAndNothingIsCalled) {
  // Null undoes what SetUp installed, leaving the gateways without components.
  platform::installSuremComponents(nullptr);
  platform::installNamooComponent(nullptr);
  EXPECT_FALSE(namooGw.CheckComServers());
  namooGw.QuietMode = true;
  EXPECT_FALSE(namooGw.CheckComServers());
  ASSERT_EQ(view.messages.size(), 2u);  // Namoo's shows even when quiet
  EXPECT_NE(view.messages[0].find("NamooSMSCOM.DLL"), std::string::npos);
  EXPECT_NE(view.messages[0].find("사용할 수 없습니다"), std::string::npos);
  namooGw.QuietMode = false;
  view.messages.clear();
  namooGw.Send(single("a"));
  suremGw.Send(single("a"));
  // One message from each gateway's Send.
  EXPECT_EQ(view.messages.size(), 2u);
  EXPECT_TRUE(namoo->sent.empty());
  EXPECT_TRUE(surem->smsCalls.empty());
}

TEST_F(ComGatewayTest, NamooCountsPaddedLinesAndSendsTheFirst80Bytes) {
  const std::string text(100, 'b');
  const CounterState counter = NamooGateway::Count(text);
  EXPECT_EQ(counter.bytes, 100);
  EXPECT_TRUE(counter.red);
  // A line closed by a line feed counts as 16 bytes however short it is, while the last line
  // counts as typed: 16 + 1 + 2 = 19.
  EXPECT_EQ(NamooGateway::Count("ab\ncd").bytes, 19);  // 16, the line feed, 2
  namooGw.Send(single(text));
  ASSERT_EQ(namoo->sent.size(), 1u);
  EXPECT_EQ(namoo->sent[0].message, std::wstring(80, L'b'));
  // Namoo gets the number in one piece with the hyphens removed, where SureM gets three parts.
  EXPECT_EQ(namoo->sent[0].number, L"01012345678");
}

TEST_F(ComGatewayTest, ANamooGroupSkipsDuplicatesOnlyWithTheCheckBox) {
  // Recipients 2 and 4 carry the duplicate mark. Without the check box all five are sent to; with
  // it, 5 - 2 = 3.
  group(namooGw.Recipients, 5, {2, 4});
  SendInputs in = single("안녕");
  in.to = GroupMarker(5);
  namooGw.Send(in);
  EXPECT_EQ(namoo->sent.size(), 5u);
  namoo->sent.clear();
  view.messages.clear();
  namooGw.CheckBoxDupe = true;
  namooGw.Send(in);
  EXPECT_EQ(namoo->sent.size(), 3u);
  ASSERT_FALSE(view.messages.empty());
  EXPECT_NE(view.messages[0].find("2개의 자료가 중복되어 발송에서 제외되었습니다"), std::string::npos);
}

TEST_F(ComGatewayTest, NamooFailuresReportTheResultObjectAndKeptLinesKeepTheirCut) {
  // The code and text of the result object, 7 and its wording, are joined with a hyphen in the
  // report.
  namoo->sendResults = {{false, true, 7, L"잔액없음"}};
  namooGw.Send(single("a"));
  EXPECT_EQ(view.messages.front(), "******** 전송실패: 7-잔액없음 ****************");

  NamooKept kept;
  // The first line has 17 letters and loses one. The second has nine Hangul syllables and keeps
  // eight, so the cut counts two bytes a syllable, not the three of UTF-8, and does not split one.
  kept.lines = {"abcdefghijklmnopq", "가나다라마바사아자", "x", "", ""};
  kept.sendFrom = "0212345678";
  namooGw.KeepSenderR = true;
  namooGw.Store(kept);
  const NamooKept back = namooGw.Read();
  // Cut to 16 bytes, in the case typed.
  EXPECT_EQ(back.lines[0], "abcdefghijklmnop");
  EXPECT_EQ(back.lines[1], "가나다라마바사아");
  EXPECT_EQ(back.lines[2], "x");
  EXPECT_EQ(back.sendFrom, "0212345678");
  EXPECT_EQ(back.sendFromR, "");  // never stored: the box starts empty
}

}  // namespace
