// The M-Soft gateway against a fake gateway on 127.0.0.1 and a pyftpdlib server for its pictures: the
// requests' bodies, the codes a dead host, silence and HTML answers give, reserved and MMS sends, the
// picture's remote name and upload, group sends with failures, prices of 0, and the kept message.
#include "messaging/MSoftGateway.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/clock.h"
#include "base/ini.h"
#include "base/paths.h"
#include "messaging/FakeGateway.h"
#include "messaging/RecordingView.h"
#include "support/DataFolderFixture.h"
#include "support/FtpServer.h"
#include "support/SkipReason.h"

using namespace messaging;
using FakeAnswer = FakeGateway::Answer;

namespace {

// The scripted answers and the recorded requests are both looked up by these paths.
constexpr const char* kLogin = "/member/Login_proc.asp";
constexpr const char* kBalance = "/member/CashCheck_proc.asp";
constexpr const char* kPrice = "/member/price_proc.asp";
constexpr const char* kSend = "/sendmsg/SendMsg_Proc.asp";
constexpr const char* kMms = "/sendmsg/SendMMS_Proc.asp";

// Every test starts with an account in QMUSER.INI that points at the fake, and with a script in
// which login, balance, price and an SMS send succeed. The order of the members matters: the fake
// takes its folder from the base class's dir, and the gateway reports to view, so view has to be
// built before the gateway and outlive it.
class MSoftGatewayTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    // Two seconds bound the wait when the fake stays silent; the SILENT login case runs into this
    // limit.
    gateway.transport.connectTimeoutMs = 2000;
    gateway.transport.requestTimeoutMs = 2000;
    setSms("User4ID", "myid");
    setSms("User4Pass", kPassword);
    setSms("User4Host", fake.host());
    answer({{kSend, "200", "1"}});
  }
  void answer(std::vector<FakeAnswer> more, const char* balance = "100000") {
    // Login, balance and price go in front, so a test lists just the sends it cares about. The
    // price answer reads as SMS 18, LMS 45 and MMS 200.
    more.insert(more.begin(), {{kLogin, "200", "1"}, {kBalance, "200", balance}, {kPrice, "200", "18|45|200"}});
    fake.script(more);
  }
  void setSms(const char* key, const std::string& value) {
    ini::writeString(paths::logFile("QMUSER.INI"), "SMS", key, value);
  }
  SendInputs single(const std::string& message = "안녕 a") {
    SendInputs in;
    in.to = "010-1234-5678";
    in.from = "02-123-4567";
    in.message = message;
    in.date = "2024.05.15";
    in.time = "09:41";
    return in;
  }
  void loggedIn() {
    ASSERT_TRUE(gateway.Login(false));
    gateway.RefreshBalance();
    // Drops what login and balance reported, so that messages[0] in a test is the first line of
    // the send itself.
    view.messages.clear();
  }
  std::string allOutput() const {
    std::string all;
    for (const auto& m : view.messages) all += m + "\n";
    for (const auto& q : view.questions) all += q + "\n";
    return all;
  }

  // Holds &, = and %, which separate or escape fields in a form body, so a body built without
  // encoding would fall apart.
  static constexpr const char* kPassword = "p&w=1%";
  FakeGateway fake{dir.path() / "fake"};
  RecordingView view;
  MSoftGateway gateway{view};
};

TEST_F(MSoftGatewayTest, LoginPostsTheEncodedAccountAndADeadHostDisablesTheButtons) {
  REQUIRE_FAKE(fake);
  // A password without special characters keeps the expected body plain; the reserved SMS test
  // covers the encoded one.
  setSms("User4Pass", "pw");
  ASSERT_TRUE(gateway.Login(true));
  const auto posts = fake.requestsTo(kLogin);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, "sid=myid&spw=pw");
  EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_TRUE(view.buttons);

  // A server that cannot be reached is named; a missing address says where it is set, and posts nothing.
  const std::string dead = "http://127.0.0.1:" + std::to_string(freePort());
  // The same gateway object has to notice the new address, so Login must take the host from the
  // settings on each call.
  setSms("User4Host", dead);
  view.messages.clear();
  EXPECT_FALSE(gateway.Login(true));
  EXPECT_FALSE(view.buttons);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_TRUE(view.messages[0].starts_with("엠소프트 문자메시지 서버(" + dead + ")에 연결할 수 없습니다.\r\r"))
      << view.messages[0];
  // A connection failure must not send the user off to check the ID.
  EXPECT_EQ(view.messages[0].find("아이디"), std::string::npos);
  setSms("User4Host", "");
  view.messages.clear();
  EXPECT_FALSE(gateway.Login(true));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], kMSoftHostMissing);
  EXPECT_EQ(fake.requestsTo(kLogin).size(), 1u);
}

TEST_F(MSoftGatewayTest, LoginCodesAndUnreadableAnswersGiveTheirTexts) {
  REQUIRE_FAKE(fake);
  // Code 2 blames the account. Status 500 and silence both give the unreachable-server text,
  // although the 500 carries a 1 that would otherwise mean success. Markup around a 1 is not read
  // as a number and ends in the general login failure.
  const struct {
    const char* status;
    const char* body;
    const char* head;
  } cases[] = {
      {"200", "2", "***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요"},
      {"500", "1", "엠소프트 문자메시지 서버(http://127.0.0.1:"},
      {"200", "<html>1</html>", "***** 로그인: 로그인을 실패하였습니다"},
      {"SILENT", "", "엠소프트 문자메시지 서버(http://127.0.0.1:"},
  };
  for (const auto& c : cases) {
    fake.script({{kLogin, c.status, c.body}});
    view.messages.clear();
    EXPECT_FALSE(gateway.Login(false)) << c.body;
    ASSERT_EQ(view.messages.size(), 1u);
    // Just the start is compared, because the address goes on with the fake's port.
    EXPECT_TRUE(view.messages[0].starts_with(c.head)) << view.messages[0];
  }
}

TEST_F(MSoftGatewayTest, AReservedSmsCarriesTheFormEncodedDateAndEndsWithItsKind) {
  REQUIRE_FAKE(fake);
  loggedIn();
  SendInputs in = single("가 b");
  in.reserved = true;
  in.date = "2024.05.31";
  in.time = "14:30";
  gateway.CheckAndSend(in);
  const auto posts = fake.requestsTo(kSend);
  ASSERT_EQ(posts.size(), 1u);
  // The text travels as CP949 bytes: 가 becomes %b0%a1 and the space a plus. The date's dots turn
  // into dashes and the colon of 14:30 into %3a, while the hyphens of the phone numbers stay.
  EXPECT_EQ(posts[0].body,
            "sid=myid&spw=p%26w%3d1%25&sRecv=010-1234-5678&sSend=02-123-4567&sContent=%b0%a1+b"
            "&dSendDate=2024-05-31+14%3a30&sKind=SMS");
  EXPECT_EQ(view.messages.back(), "SMS 전송을 완료하였습니다");
}

TEST_F(MSoftGatewayTest, SendCodesAreReportedAndAnHtmlAnswerIsAFailure) {
  REQUIRE_FAKE(fake);
  // The HTTP status comes before the body, so a 500 with a 1 is still a failure. Unknown codes and
  // unreadable answers are quoted in brackets as received. The 17 shows that success is not
  // limited to the code 1.
  const struct {
    const char* status;
    const char* body;
    const char* report;
  } cases[] = {
      {"200", "-3", "******** 전송실패: 보유캐쉬 모자름 ****************"},
      {"500", "1", "******** 전송실패: 서버접속불능 *************"},
      {"200", "<html>", "******** 전송실패: 알수없는 오류 (<html>)"},
      {"200", "-9", "******** 전송실패: 알수없는 오류 (-9)"},
      {"200", "17", "SMS 전송을 완료하였습니다"},
  };
  for (const auto& c : cases) {
    answer({{kSend, c.status, c.body}});
    loggedIn();
    SendInputs in = single();
    gateway.CheckAndSend(in);
    ASSERT_FALSE(view.messages.empty()) << c.body;
    EXPECT_EQ(view.messages[0], c.report);
  }
}

TEST_F(MSoftGatewayTest, AnMmsUploadsThePictureByActiveFtpUnderItsTimeStampedNameAndPostsIt) {
  REQUIRE_FAKE(fake);
  if (!HasFtpServer()) SKIP_FOR_ENVIRONMENT("python3-pyftpdlib is not installed");
  const int port = freePort();
  const auto root = dir.path() / "ftproot";
  std::filesystem::create_directories(root);
  FtpServer ftp(root, port, "ftpuser", "rxn8652");
  ASSERT_TRUE(ftp.ready());
  setSms("User4FtpPort", std::to_string(port));
  // The dot in the folder name is deliberate: a search for the extension over the whole path would
  // stop at ".lee" instead of ".jpg".
  const auto folder = dir.path() / "kim.lee";
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "photo.jpg", std::ios::binary) << "JPEGDATA"; }
  // The remote name contains the current time, so the clock is held at 2024-05-31 14:30:00 to make
  // it 240531143000.
  clock_::setFixed(clock_::fromCivil(2024, 5, 31, 14, 30, 0));
  answer({{kMms, "200", "1"}});
  loggedIn();
  SendInputs in = single("사진");
  in.sms = false;
  in.subject = "제목";
  in.picture = (folder / "photo.jpg").string();
  in.date = "2024.05.31";
  in.time = "14:30";
  gateway.CheckAndSend(in);
  EXPECT_TRUE(std::filesystem::exists(root / "test240531143000.jpg"));
  const auto posts = fake.requestsTo(kMms);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].body.find("&sFile=test240531143000.jpg"), std::string::npos) << posts[0].body;
  // An MMS has a page of its own and its body carries no sKind, unlike SMS and LMS.
  EXPECT_EQ(posts[0].body.find("sKind"), std::string::npos);
  EXPECT_EQ(view.messages.back(), "MMS 전송을 완료하였습니다");
}

TEST_F(MSoftGatewayTest, ARefusedUploadReportsThePictureFailureAndPostsNothing) {
  REQUIRE_FAKE(fake);
  // Nothing listens on this port, so the FTP connection is refused.
  setSms("User4FtpPort", std::to_string(freePort()));
  { std::ofstream(dir.path() / "photo.jpg", std::ios::binary) << "JPEGDATA"; }
  loggedIn();
  SendInputs in = single("사진");
  in.sms = false;
  in.subject = "제목";
  in.picture = (dir.path() / "photo.jpg").string();
  gateway.CheckAndSend(in);
  // The picture has to be uploaded before the message is posted; a post here would name a file the
  // server does not have.
  EXPECT_TRUE(fake.requestsTo(kMms).empty());
  EXPECT_EQ(view.messages[0], "******** 전송실패: 사진첨부 전송실패 *************");
}

TEST_F(MSoftGatewayTest, AGroupPersonalisesEachRequestAndCountsFailuresAndHtmlAnswers) {
  REQUIRE_FAKE(fake);
  // The sends take these answers in order, so the second of the three recipients is the one that
  // fails.
  answer({{kSend, "200", "1"}, {kSend, "200", "-7"}, {kSend, "200", "1"}});
  loggedIn();
  const char* names[] = {"김", "이", "박"};
  for (int i = 0; i < 3; ++i) gateway.Recipients.Items.push_back({"", "0101234567" + std::to_string(i), names[i], ' '});
  SendInputs in = single(".NAME님 .DATE안녕");
  // The marker in place of a phone number directs the send to the gateway's Recipients list.
  in.to = GroupMarker(3);
  gateway.CheckAndSend(in);
  const auto posts = fake.requestsTo(kSend);
  ASSERT_EQ(posts.size(), 3u);
  // The first recipient's text is "김님 안녕": .NAME gives 김 and .DATE leaves nothing behind.
  EXPECT_NE(posts[0].body.find("sContent=%b1%e8%b4%d4+%be%c8%b3%e7"), std::string::npos) << posts[0].body;
  EXPECT_EQ(posts[0].body.find("sTitle"), std::string::npos);
  ASSERT_FALSE(view.messages.empty());
  // The 3 in brackets counts the whole group, including the failed send; the failure is reported
  // on its own line.
  EXPECT_EQ(view.messages[0],
            "단체발송을 완료하였습니다 ( 3 )\r\r1개의 자료가 전송시에 오류가 발생하였습니다\r"
            "성공여부는 [전송결과조회]에서 확인이 가능합니다");

  // The recipient list is still filled from the first send. One scripted answer now serves the
  // whole group, and since it is markup, all three sends count as errors although a 0 stands
  // inside it.
  answer({{kSend, "200", "<html>0</html>"}});
  loggedIn();
  gateway.CheckAndSend(in);
  EXPECT_NE(view.messages[0].find("3개의 자료가 전송시에 오류가 발생하였습니다"), std::string::npos);
}

TEST_F(MSoftGatewayTest, AShortBalanceStopsAGroupButAPriceOfZeroNeverDivides) {
  REQUIRE_FAKE(fake);
  // At 18 per SMS a balance of 30 pays for one message (30 / 18 = 1), fewer than the group's
  // three.
  answer({}, "30");
  loggedIn();
  for (int i = 0; i < 3; ++i) gateway.Recipients.Items.push_back({"", "0101234567" + std::to_string(i), "", ' '});
  SendInputs in = single();
  in.to = GroupMarker(3);
  gateway.CheckAndSend(in);
  EXPECT_TRUE(fake.requestsTo(kSend).empty());
  EXPECT_EQ(view.messages[0],
            "단체발송 3건을 보내기에 잔액이 부족합니다\r\rSMS 가능건수 :         1\r\r"
            "잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");

  // A failed price page leaves the prices at 0. The balance is still shown, the count label stays
  // blank, and the shortage check is passed over, so the three sends go out even with 30 left.
  fake.script({{kLogin, "200", "1"}, {kBalance, "200", "30"}, {kPrice, "500", ""}, {kSend, "200", "1"}});
  loggedIn();
  EXPECT_EQ(gateway.prices().sms, 0);
  EXPECT_EQ(view.cost, "30");
  EXPECT_EQ(view.count, "");
  gateway.CheckAndSend(in);
  EXPECT_EQ(fake.requestsTo(kSend).size(), 3u);
}

TEST_F(MSoftGatewayTest, ThePasswordNeverShowsInWhatTheProgramSays) {
  REQUIRE_FAKE(fake);
  fake.script({{kLogin, "200", "9"}});
  gateway.Login(true);
  answer({{kSend, "200", "-2"}});
  loggedIn();
  SendInputs in = single();
  gateway.CheckAndSend(in);
  EXPECT_EQ(allOutput().find(kPassword), std::string::npos);
  // The encoded form is searched for as well, since a report quoting the request body would show
  // the password that way.
  EXPECT_EQ(allOutput().find("p%26w"), std::string::npos);
}

TEST_F(MSoftGatewayTest, KeptLinesComeBackWholeWithTheEndMarkAfterThem) {
  MSoftKept kept;
  kept.save = true;
  // The empty line in the middle must not be taken for the end of the text when the lines are read
  // back.
  kept.lines = {"가나다라마바사아자차카타파하가나다", "", "b"};
  kept.subject = "제목";
  StoreMSoftKept(kept);
  // Three lines put the end mark in entry 003; it marks where reading stops and must not come back
  // as a line.
  EXPECT_EQ(ini::readString(paths::logFile("QMSMSMSG.INI"), "SMS", "SENDMESS003", ""), "KIM");
  const MSoftKept back = ReadMSoftKept();
  EXPECT_TRUE(back.save);
  EXPECT_FALSE(back.down);
  EXPECT_EQ(back.lines, kept.lines);
  EXPECT_EQ(back.subject, "제목");
}

}  // namespace
