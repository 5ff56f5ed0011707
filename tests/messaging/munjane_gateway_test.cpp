// The Munjane gateway against a fake gateway on 127.0.0.1: what each command posts, how answers, failures,
// silence and malformed text are reported, the group send in batches, quiet automatic sends, and that a
// password never shows up in anything the program says.
#include "messaging/MunjaneGateway.h"

#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"
#include "messaging/FakeGateway.h"
#include "support/DataFolderFixture.h"

using namespace messaging;
using FakeAnswer = FakeGateway::Answer;

namespace {

// Single and group sends go to different pages, so a test can tell from the path which way a
// message went.
constexpr const char* kLogin = "/csmember/Login_proc.asp";
constexpr const char* kBalance = "/csmember/CashCheck_proc.asp";
constexpr const char* kSend = "/csmember/SendMsg_Proc.asp";
constexpr const char* kGroup = "/csmember/SendGroupMsg_Proc.asp";

// The window around the gateway, recorded.
class RecordingView : public SendFormView {
public:
  std::vector<std::string> messages, questions;
  // Yes is the default, so tests that are not about a question pass straight through it.
  bool answerYes = true;
  bool closed = false;
  int cancelAfterBatch = 0;  // 0: never
  std::string cost, price, count;
  void showMessage(const std::string& text) override { messages.push_back(text); }
  bool ask(const std::string& q) override {
    questions.push_back(q);
    return answerYes;
  }
  void setBalanceLabels(const std::string& c, const std::string& p, const std::string& n) override {
    cost = c;
    price = p;
    count = n;
  }
  void closeForm() override { closed = true; }
  // False asks the gateway to stop. With the limit at 1, the first report of a done value of 1 or
  // more already does so.
  bool progressStep(int done) override { return cancelAfterBatch == 0 || done < cancelAfterBatch; }
};

// Settings in QMUSER.INI are written again for each test, under the User5 keys. The view is
// declared before the gateway because the gateway reports to it for as long as it lives.
class MunjaneGatewayTest : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    gateway.transport.connectTimeoutMs = 2000;
    gateway.transport.requestTimeoutMs = 2000;
    setSms("User5ID", "myid");
    setSms("User5Pass", kPassword);
    setSms("User5Host", fake.host());
    answer({{kSend, "200", "1|1|ok"}});
  }
  // Login and balance answered, then the given answers.
  void answer(std::vector<FakeAnswer> more, const char* balance = "1|100000000|18|45|200|0") {
    // The login answer is a code and the session id that later bodies carry as cid. The balance
    // answer starts with a code, the balance and the prices of SMS, LMS and MMS, here 18, 45 and
    // 200.
    more.insert(more.begin(), {{kLogin, "200", "1|CID7"}, {kBalance, "200", balance}});
    fake.script(more);
  }
  // Logs in, reads the balance and sends the message of single() to the form's group.
  void sendToGroup(SendInputs in = {}) {
    ASSERT_TRUE(gateway.Login(false));
    // The shortage check of a group works with the balance and prices read here, so this has to
    // come before the send.
    gateway.RefreshBalance();
    // An input without a message stands for the default, and single() replaces it whole. The
    // recipient is overwritten afterwards in either case.
    if (in.message.empty()) in = single();
    in.to = GroupMarker(gateway.Recipients.Count());
    view.messages.clear();
    gateway.CheckAndSend(in);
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
  void fillGroup(int n) {
    gateway.Recipients.clear();
    // The numbers count up from 010-10000000 and are all different, so a duplicate exists just
    // where a test marks one.
    for (int i = 0; i < n; ++i) gateway.Recipients.Items.push_back({"", "010-" + std::to_string(10000000 + i), "", ' '});
  }
  std::string allOutput() const {
    std::string all;
    for (const auto& m : view.messages) all += m + "\n";
    for (const auto& q : view.questions) all += q + "\n";
    return all;
  }

  static constexpr const char* kPassword = "p&w=1%";
  FakeGateway fake{dir.path() / "fake"};
  RecordingView view;
  MunjaneGateway gateway{view};
};

TEST_F(MunjaneGatewayTest, LoginPostsExactlyTheEncodedAccountWithTheGatewaysHeaders) {
  REQUIRE_FAKE(fake);
  setSms("User5Pass", "pw");
  ASSERT_TRUE(gateway.Login(true));
  const auto posts = fake.requestsTo(kLogin);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body, "sid=myid&spw=pw");
  EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(posts[0].userAgent, munjane::kUserAgent);
  EXPECT_EQ(gateway.cid(), "CID7");
  // A login with true reports its success in a message of its own; the exact list also shows that
  // nothing else was said.
  EXPECT_EQ(view.messages, (std::vector<std::string>{"\r로그인에 성공하였습니다.\r\r"}));
}

TEST_F(MunjaneGatewayTest, AnImmediateSmsGoesOutEncodedWithoutASendDateAndAPasswordIsNeverShown) {
  REQUIRE_FAKE(fake);
  // Send is called without a login before it, yet the body below carries CID7, so it logs in by
  // itself. The date and time of single() are filled in but produce no dSendDate.
  gateway.Send(single());
  const auto posts = fake.requestsTo(kSend);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].body,
            "sid=myid&spw=p%26w%3d1%25&cid=CID7&sRecv=010-1234-5678&sSend=02-123-4567&sKind=SMS&sContent=%be%c8%b3%e7+a");
  ASSERT_FALSE(view.messages.empty());
  // The result of the send has to be the first message.
  EXPECT_EQ(view.messages.front(), "SMS 전송을 완료하였습니다");
  EXPECT_EQ(allOutput().find(kPassword), std::string::npos);
}

TEST_F(MunjaneGatewayTest, FailuresSilenceAndMalformedAnswersAreReportedAsFailures) {
  REQUIRE_FAKE(fake);
  // The -11 answer brings the refusing number in its second field, and the report shows it. Text
  // without a code becomes -23. Status 500 and silence both become -21, the 500 even though its
  // body starts with a 1.
  const struct {
    const char* status;
    const char* body;
    const char* report;
  } cases[] = {
      {"200", "-11|0101234567|x", "******** 전송실패(-11) 수신거부tel : <0101234567> ***********"},
      {"200", "abc", "******** 기타전송실패(-23)  ****************"},
      {"500", "1|ok", "******** 기타전송실패(-21) 접속오류 ****************"},
      {"SILENT", "", "******** 기타전송실패(-21) 접속오류 ****************"},
  };
  for (const auto& c : cases) {
    answer({{kSend, c.status, c.body}});
    view.messages.clear();
    gateway.Send(single());
    ASSERT_FALSE(view.messages.empty()) << c.body;
    EXPECT_EQ(view.messages.front(), c.report) << c.status << " " << c.body;
  }
  EXPECT_EQ(allOutput().find(kPassword), std::string::npos);
}

// A peer that answers the login with fields of its own, a balance no account has, an answer beyond the
// client's cap (announced or not), or a session id the code page cannot hold: the send goes to the one
// recipient or not at all, the balance is a failure, and the account page's address is made without a throw.
TEST_F(MunjaneGatewayTest, HostileAnswersNeverAddRecipientsOrBreakTheForm) {
  REQUIRE_FAKE(fake);
  // The fake expands a count, a star and a character into a body of that length, so this is one
  // byte more than the client accepts.
  const std::string huge = std::to_string(http::kMaxAnswerBytes + 1) + "*1";
  // Each row gives the two answers and what must follow: whether the login holds, the session id
  // kept, and whether the balance counts as read. The two are independent: after a refused login
  // the balance can still be read, and a bad balance does not undo the login.
  const struct {
    const char* what;
    FakeAnswer login, balance;
    bool loggedIn;
    const char* cid;
    bool balanceRead;
  } cases[] = {
      {"fields in the session id", {kLogin, "200", "1|X&sRecv=01099999999&sContent=evil"}, {kBalance, "200", "1|100|18|45|200|0"},
       true, "X&sRecv=01099999999&sContent=evil", true},
      {"a balance of 1e300", {kLogin, "200", "1|CID7"}, {kBalance, "200", "1|1e300|18|45|200|0"}, true, "CID7", false},
      {"a balance of inf", {kLogin, "200", "1|CID7"}, {kBalance, "200", "1|inf|18|45|200|0"}, true, "CID7", false},
      {"a balance beyond 64 bits", {kLogin, "200", "1|CID7"}, {kBalance, "200", "1|99999999999999999999|18|45|200|0"},
       true, "CID7", false},
      {"a login answer beyond the cap", {kLogin, "200", huge}, {kBalance, "200", "1|100|18|45|200|0"}, false, "", true},
      {"an unannounced answer beyond the cap", {kLogin, "NOLENGTH", huge}, {kBalance, "200", "1|100|18|45|200|0"},
       false, "", true},
      {"a balance answer beyond the cap", {kLogin, "200", "1|CID7"}, {kBalance, "NOLENGTH", huge},
       true, "CID7", false},
      {"a session id without a CP949 form", {kLogin, "200", "HEX:317c41ff"}, {kBalance, "200", "1|100|18|45|200|0"}, false,
       "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new gateway for each row, so that no session id or balance from the row before can hide a
    // failure.
    MunjaneGateway fresh{view};
    // Takes over the short timeouts set in SetUp.
    fresh.transport = gateway.transport;
    fake.script({c.login, c.balance, {kSend, "200", "1|1|ok"}});
    // Counted beforehand, so that the check below concerns this row's sends alone.
    const std::size_t sendsBefore = fake.requestsTo(kSend).size();
    view.messages.clear();
    // A session id full of form text is accepted as it stands; it is made harmless when the body
    // is encoded, not here.
    EXPECT_EQ(fresh.Login(false), c.loggedIn);
    EXPECT_EQ(fresh.cid(), c.cid);
    EXPECT_NO_THROW(fresh.AccountPage("/csmember/MyPage.asp"));
    fresh.RefreshBalance();
    EXPECT_EQ(fresh.balance().code == 1, c.balanceRead);
    // The SMS price stays at 1 or more even when the balance could not be read.
    EXPECT_GE(fresh.balance().smsPrice, 1);
    fresh.Send(single());
    const auto sends = fake.requestsTo(kSend);
    // Without a login the message must not go out at all; with one, exactly one request is made.
    ASSERT_EQ(sends.size(), sendsBefore + (c.loggedIn ? 1 : 0));
    if (!c.loggedIn) continue;
    const std::string& body = sends.back().body;
    // First and last occurrence being the same means that no second sRecv exists. The session id
    // with its own "&sRecv=" would add one if it went into the body unencoded.
    EXPECT_EQ(body.find("sRecv="), body.rfind("sRecv=")) << body;
    EXPECT_EQ(body.find("sContent="), body.rfind("sContent=")) << body;
    // The ampersands on both sides show that the number is the whole value, with no other
    // recipient joined to it.
    EXPECT_NE(body.find("&sRecv=010-1234-5678&"), std::string::npos) << body;
  }
}

// The client keeps an answer up to its cap and fails beyond it, announced or not, with its Korean text
// and nothing of the answer kept.
TEST_F(MunjaneGatewayTest, TheHttpClientCapsTheAnswersSize) {
  REQUIRE_FAKE(fake);
  // The limit is inclusive: exactly kMaxAnswerBytes passes and one byte more fails. With NOLENGTH
  // no size is announced, so the client has to count while it reads.
  const struct {
    const char* status;
    std::size_t size;
    bool ok;
  } cases[] = {
      {"200", http::kMaxAnswerBytes, true},
      {"NOLENGTH", http::kMaxAnswerBytes, true},
      {"200", http::kMaxAnswerBytes + 1, false},
      {"NOLENGTH", http::kMaxAnswerBytes + 1, false},
      {"NOLENGTH", 8 * http::kMaxAnswerBytes, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.size));
    fake.script({{kLogin, c.status, std::to_string(c.size) + "*a"}});
    // Calls the client directly, without the gateway, to see its body and error text as they are.
    const http::Response r = http::postForm(fake.host() + kLogin, "sid=a", "text/plain", gateway.transport);
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(r.body.size(), c.size);
      EXPECT_EQ(r.error, "");
    } else {
      // A partial body must not be handed on, because its beginning could be read as a valid
      // answer.
      EXPECT_EQ(r.body, "");
      EXPECT_EQ(r.error, http::kAnswerTooLarge);
    }
  }
}

TEST_F(MunjaneGatewayTest, WithoutAGatewayAddressNothingIsPosted) {
  REQUIRE_FAKE(fake);
  setSms("User5Host", "");
  gateway.Send(single());
  // The missing address is noticed before the login, so not even that request goes out, and the
  // user gets a single message.
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_EQ(view.messages, (std::vector<std::string>{kMunjaneHostMissing}));
}

TEST_F(MunjaneGatewayTest, AGroupGoesOutInBatchesOf500AndALostBatchMakesTheReportAFailure) {
  REQUIRE_FAKE(fake);
  // The second batch is lost but the third is still sent. Its 500 are missing from the total,
  // which is 500 + 1 = 501.
  answer({{kGroup, "200", "1|500|ok"}, {kGroup, "200", "-21|접속오류|0"}, {kGroup, "200", "1|1|ok"}});
  fillGroup(1001);
  sendToGroup();
  const auto posts = fake.requestsTo(kGroup);
  ASSERT_EQ(posts.size(), 3u);
  const auto numbers = [](const std::string& body) {
    // The 6 is the length of "sRecv=". The numbers are joined by an unencoded bar, so there is one
    // more number than there are bars.
    const auto from = body.find("sRecv=") + 6;
    const std::string recv = body.substr(from, body.find('&', from) - from);
    return std::count(recv.begin(), recv.end(), '|') + 1;
  };
  EXPECT_EQ(numbers(posts[0].body), 500);
  EXPECT_EQ(numbers(posts[1].body), 500);
  EXPECT_EQ(numbers(posts[2].body), 1);
  EXPECT_NE(posts[0].body.find("sRecv=010-10000000|010-10000001|"), std::string::npos);
  ASSERT_FALSE(view.messages.empty());
  // One lost batch is enough for the report to open with its error; the number that did go out
  // follows, so the user knows not to repeat the whole group.
  EXPECT_EQ(view.messages.front(), "******** 기타전송실패(-21) 접속오류 ****************\r\r501개의 자료가 전송되었습니다");
}

TEST_F(MunjaneGatewayTest, AGroupSkipsExcludedAndDuplicateSlotsAndPostsNoEmptyBatch) {
  REQUIRE_FAKE(fake);
  // The answer claims 500 although 499 numbers are posted, which shows below where each figure of
  // the report comes from.
  answer({{kGroup, "200", "1|500|ok"}});
  fillGroup(501);
  // Index 500 is the one slot beyond the first 500. With it excluded, nothing is left for a second
  // batch, and none may be posted.
  gateway.Recipients.Items[500].Mark = 'x';
  // The marks are written straight into the slots here, so the matching counters have to be set by
  // hand.
  gateway.Recipients.SkipCount = 1;
  gateway.Recipients.Items[3].Mark = '*';
  gateway.Recipients.DupeCount = 1;
  sendToGroup();
  EXPECT_EQ(fake.requestsTo(kGroup).size(), 1u);
  ASSERT_FALSE(view.messages.empty());
  // The 499 in brackets is 501 slots less one excluded and one duplicate. The 500 sent is taken
  // from the gateway's answer, not from the number of recipients posted.
  EXPECT_EQ(view.messages.front(),
            "단체발송을 완료하였습니다 ( 499 )\r1개의 자료가 중복되어 발송에서 제외되었습니다\r500개의 자료가 전송되었습니다"
            "\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
}

TEST_F(MunjaneGatewayTest, CancellingAGroupStopsBeforeTheNextBatchAndSaysHowManyWentOut) {
  REQUIRE_FAKE(fake);
  answer({{kGroup, "200", "1|500|ok"}});
  fillGroup(1500);
  // 1500 recipients would make three batches; the view says stop after the first.
  view.cancelAfterBatch = 1;
  sendToGroup();
  EXPECT_EQ(fake.requestsTo(kGroup).size(), 1u);
  ASSERT_FALSE(view.messages.empty());
  // A cancelled group still reports the batch that went out, since those messages cannot be called
  // back.
  EXPECT_NE(view.messages.front().find("500개의 자료가 전송되었습니다"), std::string::npos);
  EXPECT_NE(view.messages.front().find("중단"), std::string::npos);
}

TEST_F(MunjaneGatewayTest, AShortBalanceStopsAGroupButAPriceOfZeroNeverDivides) {
  REQUIRE_FAKE(fake);
  // The balance is 100, the SMS price 18 and the LMS price 0. That pays for 100 / 18 = 5 SMS, too
  // few for the ten recipients, so no batch is posted.
  answer({{kGroup, "200", "1|10|ok"}}, "1|100|18|0|200|0");
  fillGroup(10);
  sendToGroup();
  EXPECT_EQ(view.count, "5");
  EXPECT_TRUE(fake.requestsTo(kGroup).empty());
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.front(),
            "단체발송 10건을 보내기에 잔액이 부족합니다\r\rSMS 가능건수 : 5\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");

  // LMS at a price of 0: no shortage check, the gateway decides.
  SendInputs lms = single();
  lms.sms = false;
  // 100 bytes is over the SMS limit of 90, so the question about the cheaper SMS does not come up.
  lms.message = std::string(100, 'a');
  sendToGroup(lms);
  EXPECT_EQ(fake.requestsTo(kGroup).size(), 1u);
  // With a price of 0 the report gives 0 as the possible count instead of dividing.
  EXPECT_NE(gateway.BalanceReport().find("LMS 단가(가능건수) : 0.00 (0)"), std::string::npos);
}

TEST_F(MunjaneGatewayTest, AnAutomaticSendIsQuietAndASendByHandAfterItReportsAgain) {
  REQUIRE_FAKE(fake);
  answer({{kSend, "200", "-3|0|0"}});
  gateway.AutoSend(single());
  EXPECT_TRUE(view.messages.empty());
  // The request was made and refused with -3, so the empty message list comes from the quiet mode
  // and not from a send that never happened.
  EXPECT_EQ(fake.requestsTo(kSend).size(), 1u);
  // AutoSend has to switch the quiet mode off again even after a failure, or later sends by hand
  // would fail without a word.
  EXPECT_FALSE(gateway.QuietMode);
  // The one scripted answer serves this send too, so the same refusal now shows up as a message.
  gateway.Send(single());
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.front(), "******** 전송실패(-3) 보유캐쉬 모자름 ****************");
}

TEST_F(MunjaneGatewayTest, TheChecksBeforeSendingStopWithTheirMessages) {
  REQUIRE_FAKE(fake);
  ASSERT_TRUE(gateway.Login(false));
  // Each change breaks one thing in an input that is otherwise valid, so the message can be traced
  // to that check alone.
  const struct {
    const char* what;
    void (*change)(SendInputs&);
    const char* message;
  } cases[] = {
      {"91 bytes as SMS", [](SendInputs& in) { in.message = std::string(91, 'a'); }, "SMS 문자전송 글자수(90)를 초과하였습니다"},
      {"short sender", [](SendInputs& in) { in.from = "123"; }, "오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"},
      {"blank message", [](SendInputs& in) { in.message = "  "; }, kBlankMessage},
      {"short number", [](SendInputs& in) { in.to = "010-123"; }, kBadNumber},
  };
  for (const auto& c : cases) {
    SendInputs in = single();
    c.change(in);
    view.messages.clear();
    gateway.CheckAndSend(in);
    // Comparing the whole list shows that sending stops at the failed check and adds no second
    // message.
    EXPECT_EQ(view.messages, (std::vector<std::string>{c.message})) << c.what;
  }
  EXPECT_TRUE(fake.requestsTo(kSend).empty());
}

TEST_F(MunjaneGatewayTest, AShortMessageAsMmsWithoutAPictureAsksAboutTheCheaperSms) {
  REQUIRE_FAKE(fake);
  ASSERT_TRUE(gateway.Login(false));
  // 90 bytes still fit into an SMS, one less than the 91 refused in the test above, so the
  // question is asked at the limit itself.
  SendInputs in = single(std::string(90, 'a'));
  in.sms = false;
  // Answering no must end the send; it does not switch the message over to SMS.
  view.answerYes = false;
  gateway.CheckAndSend(in);
  EXPECT_EQ(view.questions,
            (std::vector<std::string>{"90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?"}));
  EXPECT_TRUE(fake.requestsTo(kSend).empty());
}

TEST_F(MunjaneGatewayTest, AReservedSendCarriesItsDateAndALaterTimeAsksFirst) {
  REQUIRE_FAKE(fake);
  ASSERT_TRUE(gateway.Login(false));
  SendInputs in = single();
  // The test does not set the reserved flag; the later date alone brings up the question, and the
  // view's default yes lets the send go on.
  in.date = "2024.05.16";
  in.time = "10:30";
  gateway.CheckAndSend(in);
  ASSERT_EQ(view.questions, (std::vector<std::string>{"바로 전송하지않고 2024.05.16 10:30 예약전송하시겠습니까 ?"}));
  const auto posts = fake.requestsTo(kSend);
  ASSERT_EQ(posts.size(), 1u);
  // The date and time are run together and seconds of 00 added: 2024.05.16 10:30 becomes
  // 20240516103000.
  EXPECT_NE(posts[0].body.find("&dSendDate=20240516103000&"), std::string::npos);
}

TEST_F(MunjaneGatewayTest, ASecondRecipientIsSentOnItsOwnWhenTheFirstFailsItsChecks) {
  REQUIRE_FAKE(fake);
  ASSERT_TRUE(gateway.Login(false));
  gateway.TwoRecipients = true;
  SendInputs in = single();
  // Too short for a phone number, so the first recipient fails its check. The second has its own
  // number, sender and message in the fields ending in R and must go out regardless.
  in.to = "010";
  in.toR = "010-2222-3333";
  in.fromR = "010-1111-0000";
  in.messageR = "고객님";
  view.messages.clear();
  gateway.CheckAndSend(in);
  const auto posts = fake.requestsTo(kSend);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].body.find("sRecv=010-2222-3333"), std::string::npos);
  ASSERT_GE(view.messages.size(), 2u);
  // The messages come in the order of the recipients: the refusal of the first, then the success
  // of the second.
  EXPECT_EQ(view.messages[0], kBadNumber);
  EXPECT_EQ(view.messages[1], "SMS 전송을 완료하였습니다");
}

TEST_F(MunjaneGatewayTest, AnMmsUploadsItsPictureAsTheFilePartFirst) {
  REQUIRE_FAKE(fake);
  // The upload answers with the name under which the server stored the picture.
  answer({{"/csmember/csUpload.asp", "200", "1|stored.jpg"}, {kSend, "200", "1|1|ok"}});
  const auto picture = dir.path() / "사진.jpg";
  // The stream is a temporary and closes at the end of this statement, so the data is on disk
  // before the upload reads it.
  std::ofstream(picture, std::ios::binary) << "JPEGDATA";
  ASSERT_TRUE(gateway.Login(false));
  SendInputs in = single();
  in.sms = false;
  in.picture = picture.string();
  in.subject = "제목";
  gateway.CheckAndSend(in);
  const auto uploads = fake.requestsTo("/csmember/csUpload.asp");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_TRUE(uploads[0].contentType.starts_with("multipart/form-data; boundary="));
  EXPECT_NE(uploads[0].body.find("name=\"FILE\""), std::string::npos);
  EXPECT_NE(uploads[0].body.find("Content-Type: application/unknown"), std::string::npos);
  EXPECT_NE(uploads[0].body.find("JPEGDATA"), std::string::npos);
  const auto sends = fake.requestsTo(kSend);
  ASSERT_EQ(sends.size(), 1u);
  // The message must name the file as the upload answer gave it, stored.jpg, and not the local
  // 사진.jpg; the upload therefore has to finish before the body is built.
  EXPECT_NE(sends[0].body.find("&sFile=stored.jpg&sKind=MMS&"), std::string::npos);
}

}  // namespace
