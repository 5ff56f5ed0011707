// The carrier test panels through scripted controls: the KT log-in with its status texts and events, and the
// nine internet-phone lines from log-in through ringing, a call with hold and recording, dial, pick-up and
// forwarding; and what both panels say on Linux, where neither service exists.
#include "callerid/CarrierPanels.h"

#include <gtest/gtest.h>

#include "support/CarrierDoubles.h"

using namespace callerid;

namespace {

using Ops = std::vector<std::string>;

// Covers the direct answer of the log-in call. Codes without a text of their own, such as 406, 501
// and -1, end in the general failure text.
TEST(KtPanelTest, LogInShowsTheStatusTextOfTheCode) {
  const std::pair<int, const char*> cases[] = {
      {200, "서버로 요청성공함"},        {301, "다른 위치에서 로그인"},
      {401, "미등록 아이디로 로그인"},   {402, "비밀번호 오류횟수 초과(5회 제한)"},
      {403, "임시비밀번호 로그인"},      {404, "임시비밀번호 설정"},
      {405, "비밀번호 오류"},            {407, "접속 IP 오류"},
      {408, "미등록 PC"},                {500, "기타(https/http 요청실패)"},
      {502, "협정 만료일이 지났음"},     {503, "인증키 유효기간이 지났음"},
      {504, "인증키 비활성"},            {505, "인증키 타입이 틀릴 경우"},
      {406, "기타 요청 실패"},           {501, "기타 요청 실패"},
      {-1, "기타 요청 실패"}};
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    // Declared before the panel so that the scripted controls are in place when the panel gets its
    // own; without them it would get the Linux one. Locals are destroyed in reverse order, so the
    // doubles also outlive the panel.
    CarrierDoubles doubles;
    KtTestPanel panel;
    doubles.kt[0]->loginCode = code;
    // Only the outer blanks go: " kim " is sent as "kim" and "pw 1 " as "pw 1", with the inner
    // blank kept.
    panel.logIn(" kim ", "pw 1 ");
    EXPECT_EQ(panel.view().status, text);
    EXPECT_EQ(doubles.kt[0]->operations, Ops{std::string("logIn 1|") + kKtApplicationKey + "|kim|pw 1"});
    // Only "another place" offers the kick-out; the log-in event, not the code, logs the panel in.
    EXPECT_EQ(panel.view().kickOut, code == 301);
    EXPECT_FALSE(panel.loggedIn());
    EXPECT_TRUE(panel.view().login);
  }
}

// The check looks at the texts before they are trimmed. An empty text stops the log-in with a
// message and no request, while "   " counts as filled in.
TEST(KtPanelTest, AMissingIdOrPasswordAsksTheServiceNothing) {
  struct Case {
    const char *id, *password;
    bool asked;
  } cases[] = {{"", "pw", false}, {"kim", "", false}, {"", "", false}, {"   ", " ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "/" + c.password);
    CarrierDoubles doubles;
    KtTestPanel panel;
    panel.logIn(c.id, c.password);
    if (c.asked) {
      // Blanks pass the check; the trimmed, empty texts are sent.
      EXPECT_EQ(doubles.kt[0]->operations, Ops{std::string("logIn 1|") + kKtApplicationKey + "||"});
    } else {
      EXPECT_TRUE(doubles.kt[0]->operations.empty());
      EXPECT_EQ(panel.view().status, "로그인에 필요한 정보가 충분치 않습니다.");
    }
  }
}

// Follows one panel through a session driven by events alone. The buttons depend on the last
// log-in event, so the order of the events matters.
TEST(KtPanelTest, EventsSetTheStatusAndTheButtons) {
  CarrierDoubles doubles;
  KtTestPanel panel;
  int changes = 0;
  panel.changed = [&] { ++changes; };
  platform::ScriptedKtControl& kt = *doubles.kt[0];
  kt.raiseConnect(1);
  EXPECT_EQ(panel.view().status, "서버 접속 성공");
  kt.raiseConnect(0);
  EXPECT_EQ(panel.view().status, "서버 접속 중");

  kt.raiseLogin(200);
  EXPECT_TRUE(panel.loggedIn());
  EXPECT_FALSE(panel.view().login);
  EXPECT_TRUE(panel.view().setMyInfo);
  EXPECT_TRUE(panel.view().logout);
  panel.openRegistration();
  // The whole list is compared, which also shows that the events before it made the panel ask the
  // service nothing.
  EXPECT_EQ(kt.operations, Ops{"openRegistration"});

  // Event codes are a different set from the log-in answers: 401 here is a forced log-out, whereas
  // as an answer to logIn it is an unknown ID. The two must not share one table of texts.
  const struct {
    int code;
    const char* status;
    bool kickOut;
  } later[] = {{300, "로그아웃", false}, {400, "다른곳에서 로그인함", true}, {401, "인증키 차단으로 인한 강제 로그아웃", true}};
  for (const auto& c : later) {
    kt.raiseLogin(c.code);
    EXPECT_FALSE(panel.loggedIn()) << c.code;
    EXPECT_EQ(panel.view().status, c.status);
    EXPECT_EQ(panel.view().kickOut, c.kickOut) << c.code;
  }
  // An unknown code leaves the previous status text standing.
  kt.raiseLogin(999);
  EXPECT_EQ(panel.view().status, "인증키 차단으로 인한 강제 로그아웃");
  // Counted before logOut, so a notification from that call is not part of the seven.
  EXPECT_EQ(changes, 7);

  // The kick-out offer was still showing from code 401, so logging out has to withdraw it and
  // bring the log-in button back.
  panel.logOut();
  EXPECT_TRUE(panel.view().login);
  EXPECT_FALSE(panel.view().kickOut || panel.view().setMyInfo || panel.view().logout);
  EXPECT_EQ(kt.operations.back(), "logOut");
}

TEST(KtPanelTest, OnLinuxTheLogInSaysTheServiceIsNotAvailable) {
  KtTestPanel panel;  // no double: the Linux stand-in
  panel.logIn("kim", "pw");
  EXPECT_EQ(panel.view().status, "KT OPEN API 서비스는 이 시스템(Linux)에서 사용할 수 없습니다.");
  EXPECT_FALSE(panel.loggedIn());
  // Empties the text left by logIn, so the same message afterwards can only come from signUp.
  panel.clearStatus();
  panel.signUp();
  EXPECT_EQ(panel.view().status, "KT OPEN API 서비스는 이 시스템(Linux)에서 사용할 수 없습니다.");
}

// Members are built in the order they are declared, so `doubles` has to stay above `panel`, which
// takes its nine controls from it.
class InternetPhonePanelTest : public ::testing::Test {
protected:
  CarrierDoubles doubles;
  InternetPhonePanel panel;
  // Value-initialised, so every row starts as not in use until a test fills it.
  std::array<InternetLineInput, InternetPhonePanel::kLines> rows{};

  // Lines are counted from 0 here, so control(2) belongs to the row captioned 03. at() throws on a
  // wrong index instead of reading past the end.
  platform::ScriptedLguLineControl& control(int line) { return *doubles.lines.at(static_cast<std::size_t>(line)); }
  const InternetLineView& row(int line) const { return panel.view().lines.at(static_cast<std::size_t>(line)); }

  // Lines 1 and 3 in use; line 1 logged in with extension 301.
  void logInLineOne() {
    rows[0] = {true, "070-1234 5678", "", " pw 1 "};
    rows[2] = {true, "0702222 3333", "", "x"};
    panel.logIn(rows);
    control(0).raiseLoginResult("STATUS:1|EXTEN:     301|CALLERID:07012345678");
  }
};

// Hyphens and blanks are taken out of the number, and here the password loses its inner blank too:
// " pw 1 " is sent as "pw1". Unused lines get no request.
TEST_F(InternetPhonePanelTest, LogInAsksTheLinesInUseAndTheResultEventsShowInTheRows) {
  ASSERT_EQ(doubles.lines.size(), 9u);
  EXPECT_EQ(row(0).useCaption, "회선01");
  EXPECT_FALSE(panel.view().call);
  logInLineOne();
  EXPECT_EQ(control(0).operations, Ops{"logIn 07012345678|pw1|0"});
  EXPECT_EQ(control(2).operations, Ops{"logIn 07022223333|x|0"});
  EXPECT_TRUE(control(1).operations.empty());
  // The log-in button gives way as soon as a line has been asked, before it is known whether any
  // answer is a success.
  EXPECT_FALSE(panel.view().login);
  EXPECT_TRUE(panel.view().logout);

  EXPECT_EQ(row(0).useCaption, "성공01");
  EXPECT_EQ(row(0).useHint, "로그인 성공함 전화번호(07012345678)  내선번호(301)");
  EXPECT_EQ(row(0).extension, "301");
  EXPECT_EQ(row(1).useCaption, "회선02");
  EXPECT_EQ(row(2).useCaption, "실패03");  // in use, no answer yet
  control(2).raiseLoginResult("STATUS:-2");
  EXPECT_EQ(row(2).useHint, "로그인 실패함 ( 패스워드 오류 )");
  EXPECT_TRUE(panel.view().call && panel.view().pickUp && panel.view().forward);

  panel.logOut();
  EXPECT_EQ(control(0).operations.back(), "logOut");
  EXPECT_EQ(control(2).operations.back(), "logOut");
  EXPECT_TRUE(control(1).operations.empty());
  EXPECT_EQ(row(0).useCaption, "실패01");
  EXPECT_TRUE(panel.view().login);
  EXPECT_FALSE(panel.view().logout || panel.view().call || panel.view().pickUp || panel.view().forward);
}

// With nothing to ask, the panel must not switch to the log-out button, or the user could not try
// again after ticking a line.
TEST_F(InternetPhonePanelTest, NoLineInUseLeavesTheLogInButton) {
  panel.logIn(rows);
  EXPECT_TRUE(panel.view().login);
  EXPECT_FALSE(panel.view().logout);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(control(i).operations.empty());
}

// Takes one line through a full call. The buttons follow the phase: only reject while it rings,
// hold and record once the channel list arrives, none after the hang-up.
TEST_F(InternetPhonePanelTest, ACallRingsIsTakenHeldRecordedAndEnds) {
  logInLineOne();
  control(0).raiseRing("CHANNEL:SIP/1|ISDIAL:0|CALLERID:0276543210");
  EXPECT_EQ(row(0).party, "02  -7654-3210");
  EXPECT_EQ(row(0).rejectCaption, "거부");
  EXPECT_TRUE(row(0).reject);
  EXPECT_FALSE(row(0).hold || row(0).record);
  panel.reject(0);
  EXPECT_EQ(control(0).operations.back(), "reject");

  control(0).raiseChannelList("CHANNELLIST|CALLER1ID:0311112222");
  EXPECT_EQ(row(0).party, "031 -111-2222");
  EXPECT_FALSE(row(0).reject);
  // Each row gives the request sent and both captions after the press. Holding and recording
  // switch independently, so the caption of the other button has to stay as it was. The last row
  // holds again, so that the call ends while held.
  const struct {
    void (InternetPhonePanel::*press)(int);
    const char* operation;
    const char* holdCaption;
    const char* recordCaption;
  } steps[] = {{&InternetPhonePanel::hold, "hold", "해지", "시작"},
               {&InternetPhonePanel::record, "startRecording", "해지", "종료"},
               {&InternetPhonePanel::hold, "releaseHold", "보류", "종료"},
               {&InternetPhonePanel::record, "stopRecording", "보류", "시작"},
               {&InternetPhonePanel::hold, "hold", "해지", "시작"}};
  // The rows build on each other, since each press toggles the state left by the one before.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.operation);
    (panel.*s.press)(0);
    EXPECT_EQ(control(0).operations.back(), s.operation);
    EXPECT_EQ(row(0).holdCaption, s.holdCaption);
    EXPECT_EQ(row(0).recordCaption, s.recordCaption);
  }

  control(0).raiseChannelOut("CHANNEL:SIP/1");
  EXPECT_FALSE(row(0).hold || row(0).record || row(0).reject);
  // The number of requests is compared because the last one was already "hold"; a wrongly sent
  // second "hold" would look the same at the end of the list.
  const auto before = control(0).operations.size();
  panel.hold(0);  // disabled: nothing happens
  EXPECT_EQ(control(0).operations.size(), before);
  // The next call starts unheld.
  control(0).raiseChannelList("CALLER1ID:0311112222");
  // The call before ended on hold, so this caption shows that the held state was cleared and not
  // carried over.
  EXPECT_EQ(row(0).holdCaption, "보류");
}

// ISDIAL:1 marks a call going out. Its button is shown with the caption for dialling, but pressing
// it must send no rejection.
TEST_F(InternetPhonePanelTest, AnOutgoingRingCannotBeRejectedAndALineLoggedOutShowsNoRing) {
  logInLineOne();
  control(0).raiseRing("ISDIAL:1|CALLERID:0212345678");
  EXPECT_EQ(row(0).rejectCaption, "발신");
  EXPECT_TRUE(row(0).reject);
  panel.reject(0);
  EXPECT_NE(control(0).operations.back(), "reject");

  control(2).raiseRing("ISDIAL:0|CALLERID:0212345678");
  EXPECT_FALSE(row(2).reject);
  EXPECT_EQ(row(2).party, "");
}

TEST_F(InternetPhonePanelTest, DialAndPickUpGoThroughTheOwnLine) {
  logInLineOne();
  panel.dial("02-123 4567", 2);
  EXPECT_EQ(control(2).operations.back(), "dial 021234567||0");
  // The first argument counts differently from the second: 0 means no particular line and sends an
  // empty extension, while 1 is the first line and sends its extension 301.
  panel.pickUp(0, 2);
  EXPECT_EQ(control(2).operations.back(), "pickUp ");
  panel.pickUp(1, 2);  // "회선01": line 1's extension
  EXPECT_EQ(control(2).operations.back(), "pickUp 301");
  // An own line outside the nine (a hand-edited LINE) dials nowhere.
  const auto before = control(2).operations.size();
  // -1 and 9 lie just outside the valid indexes 0 to 8 on either side.
  panel.dial("0212345678", -1);
  panel.dial("0212345678", 9);
  panel.pickUp(0, 12);
  EXPECT_EQ(control(2).operations.size(), before);
}

// An empty start is filled from the clock as year, month, day and hour: 15 May 2024, 14:25 gives
// "2024051514". The kinds become 0 to 3 in the order of the first four cases, and the fifth
// switches forwarding off with its other texts empty. A target of " - " has nothing left once
// hyphens and blanks are removed, so no request is made.
TEST(InternetPhoneForwardingTest, ByKindOnEveryLoggedInLine) {
  const FixedClock clock(clock_::fromCivil(2024, 5, 15, 14, 25));
  struct Case {
    const char *target, *kind, *start;
    const char* operation;  // "" when the line is not asked
    const char* startAfter;
  } cases[] = {
      {"010-1111 2222", "무조건", "", "setForwarding 1|0|01011112222|2024051514|0|0", "2024051514"},
      {"0101111", " 무응답 ", "2024060108", "setForwarding 1|1|0101111|2024060108|0|0", "2024060108"},
      {"0101111", "통화중", "_", "setForwarding 1|2|0101111|_|0|0", "_"},
      {"0101111", "동시링", "x", "setForwarding 1|3|0101111|x|0|0", "x"},
      {"0101111", "해제", "x", "setForwarding 0||||0|0", "x"},
      {" - ", "무조건", "x", "", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CarrierDoubles doubles;
    InternetPhonePanel p;
    std::array<InternetLineInput, 9> in{};
    in[0] = {true, "0701", "", "pw"};
    in[1] = {true, "0702", "", "pw"};  // in use, never logged in
    // Both lines are asked to log in but only the first gets an answer, so the second must be
    // passed over when forwarding is set.
    p.logIn(in);
    doubles.lines[0]->raiseLoginResult("STATUS:1");
    std::array<ForwardingInput, 9> fw{};
    // All nine rows get the same input, so the log-in state alone decides which lines are asked.
    for (auto& f : fw) f = {c.target, c.kind, c.start};
    EXPECT_EQ(p.forward(fw), "착신전환 처리되었습니다");
    // When no request is expected, the last operation must still be the log-in; the leading '*'
    // tests whether the expected text is empty.
    EXPECT_EQ(doubles.lines[0]->operations.back(), *c.operation ? c.operation : "logIn 0701|pw|0");
    EXPECT_EQ(doubles.lines[1]->operations.back(), "logIn 0702|pw|0");
    // forward writes the start it used back into the caller's rows, so the window can show the
    // filled-in hour. A start that was already given stays as it is, even "_" or "x".
    EXPECT_EQ(fw[0].start, c.startAfter);
  }
}

TEST_F(InternetPhonePanelTest, ARefusedForwardingIsNotReportedAsDone) {
  logInLineOne();
  control(2).raiseLoginResult("STATUS:1");
  control(2).forwardingAccepted = false;
  std::array<ForwardingInput, 9> fw{};
  for (auto& f : fw) f = {"0101111", "무조건", "2024051514"};
  EXPECT_EQ(panel.forward(fw), "착신전환 처리에 실패하였습니다 ( 회선03 )");
  EXPECT_EQ(control(0).operations.back(), "setForwarding 1|0|0101111|2024051514|0|0");
}

TEST(InternetPhonePanelLinuxTest, OnLinuxEveryLineInUseFailsWithTheReason) {
  InternetPhonePanel panel;  // no double: the Linux stand-ins
  std::array<InternetLineInput, 9> rows{};
  rows[0] = {true, "070-1234-5678", "", "pw"};
  panel.logIn(rows);
  const InternetLineView& row = panel.view().lines[0];
  EXPECT_EQ(row.useCaption, "실패01");
  EXPECT_EQ(row.useHint, "로그인 실패함 ( LG U+ 인터넷전화 서비스는 이 시스템(Linux)에서 사용할 수 없습니다. )");
  EXPECT_EQ(panel.view().lines[1].useCaption, "회선02");
  EXPECT_FALSE(panel.view().call || panel.view().pickUp || panel.view().forward);
  EXPECT_TRUE(panel.view().logout);
}

}  // namespace
