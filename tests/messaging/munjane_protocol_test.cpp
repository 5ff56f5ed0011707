// The Munjane gateway's wire format: the form encoding, the request bodies field by field, and the answers
// and their reports, malformed ones included.
#include "messaging/MunjaneProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace messaging::munjane;

namespace {

// Each expected string spells out the CP949 bytes of the UTF-8 source text: 안녕 is be c8 b3 e7 and
// a space turns into "+". The comparison is exact, so %7C in place of %7c would fail.
TEST(MunjaneEncodingTest, EncodesCp949BytesWithLowerCaseHex) {
  const struct {
    const char* text;
    const char* wire;
  } cases[] = {
      {"안녕 a", "%be%c8%b3%e7+a"},
      {"p&w=1%", "p%26w%3d1%25"},
      {"a@b.c_d-e*$!'()", "a@b.c_d-e*$!'()"},
      {"줄\r\n끝", "%c1%d9%0d%0a%b3%a1"},
      {"|", "%7c"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormEncode(c.text), c.wire) << c.text;
  // The emoji has no CP949 bytes, so the encoder throws instead of sending a substitute character.
  EXPECT_THROW(FormEncode("😀"), std::runtime_error);
}

TEST(MunjaneBodiesTest, LoginAndBalanceCarryTheAccountOnly) {
  EXPECT_EQ(AccountBody({"myid", "pw"}), "sid=myid&spw=pw");
  EXPECT_EQ(AccountBody({"myid", "p&w=1%"}), "sid=myid&spw=p%26w%3d1%25");
}

TEST(MunjaneBodiesTest, SendsListTheirFieldsInTheGatewaysOrderAndLeaveOutEmptyOnes) {
  const Account a{"id", "pw"};
  Message m;
  m.recipients = "010-1234-5678";
  m.sender = "02-123-4567";
  m.cid = "C|9";
  m.content = "안녕 a";
  m.kind = Kind::SMS;
  // Without a send date cid stands right after spw; once sendDate is set below, it moves behind
  // dSendDate.
  EXPECT_EQ(SingleBody(a, m), "sid=id&spw=pw&cid=C%7c9&sRecv=010-1234-5678&sSend=02-123-4567&sKind=SMS&sContent=%be%c8%b3%e7+a");

  // The same message is carried on from step to step, so each expected body also shows which of
  // the fields set earlier are still sent.
  m.sendDate = "20240515103000";
  m.kind = Kind::LMS;
  m.subject = "제목\n";
  EXPECT_EQ(SingleBody(a, m),
            "sid=id&spw=pw&sRecv=010-1234-5678&sSend=02-123-4567&dSendDate=20240515103000&cid=C%7c9&sKind=LMS"
            "&sTitle=%c1%a6%b8%f1%0a&sContent=%be%c8%b3%e7+a");
  m.kind = Kind::MMS;
  m.file = "pic_1.jpg";
  EXPECT_EQ(SingleBody(a, m),
            "sid=id&spw=pw&sRecv=010-1234-5678&sSend=02-123-4567&dSendDate=20240515103000&cid=C%7c9&sFile=pic_1.jpg"
            "&sKind=MMS&sTitle=%c1%a6%b8%f1%0a&sContent=%be%c8%b3%e7+a");
  // A group puts sFile before cid, the reverse of a single send, and joins its numbers with a bare
  // "|", while the bar inside the cid stays %7c.
  EXPECT_EQ(GroupBody(a, m, {"010-1", "010-2"}),
            "sid=id&spw=pw&sRecv=010-1|010-2&sSend=02-123-4567&dSendDate=20240515103000&sFile=pic_1.jpg&cid=C%7c9"
            "&sKind=MMS&sTitle=%c1%a6%b8%f1%0a&sContent=%be%c8%b3%e7+a");
  m.kind = Kind::SMS;
  m.sendDate.clear();
  // Subject and file are still filled, yet an SMS sends neither: here the kind decides, not
  // emptiness. The empty list drops sRecv altogether, without falling back on m.recipients.
  EXPECT_EQ(GroupBody(a, m, {}), "sid=id&spw=pw&sSend=02-123-4567&cid=C%7c9&sKind=SMS&sContent=%be%c8%b3%e7+a");
}

// What the gateway hands back (the session id, an uploaded file's name) goes into the send bodies encoded
// like every other field: an answer holding "&name=" adds no field to any kind of send.
TEST(MunjaneBodiesTest, PeerGivenValuesStayOneFieldInEverySend) {
  const std::string hostile = "X&sRecv=01099999999&sContent=%b1%a4%b0%ed&dSendDate=1";
  // The session id is everything behind the first bar, so the whole text, "&" and "=" included,
  // reaches the cid.
  const LoginAnswer login = ParseLogin("1|" + hostile);
  ASSERT_EQ(login.code, 1);
  Message m;
  m.recipients = "010-1234-5678";
  m.sender = "02-123-4567";
  m.content = "안녕";
  m.subject = "제목";
  m.cid = login.cid;
  m.file = hostile;
  for (const Kind kind : {Kind::SMS, Kind::LMS, Kind::MMS}) {
    m.kind = kind;
    for (const std::string& body : {SingleBody({"id", "pw"}, m), GroupBody({"id", "pw"}, m, {"010-1", "010-2"})}) {
      SCOPED_TRACE(body);
      std::vector<std::string> names;
      // Collects the field names: each round takes the text up to "=" and moves past the next "&".
      // Behind the last field find gives npos, min turns that into the body's size, and at becomes
      // size + 1, which ends the loop.
      for (std::size_t at = 0; at <= body.size();) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        names.push_back(body.substr(at, body.find('=', at) - at));
        at = end + 1;
      }
      std::vector<std::string> distinct = names;
      std::sort(distinct.begin(), distinct.end());
      // unique drops only equal neighbours, hence the sort before it; a second sRecv would leave
      // distinct shorter than names.
      distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
      EXPECT_EQ(distinct.size(), names.size());
      // The value's own "%b1" goes out as "%25b1", so decoding it once gives back the same text.
      EXPECT_NE(body.find("cid=X%26sRecv%3d01099999999%26sContent%3d%25b1%25a4%25b0%25ed%26dSendDate%3d1"),
                std::string::npos);
      EXPECT_EQ(body.find("01099999999&"), std::string::npos);
    }
  }
}

TEST(MunjaneAnswersTest, LoginAnswers) {
  LoginAnswer l = ParseLogin("1|abc|def");
  EXPECT_EQ(l.code, 1);
  // Only the first bar separates; a later one belongs to the session id.
  EXPECT_EQ(l.cid, "abc|def");
  l = ParseLogin("<html>error</html>");
  EXPECT_EQ(l.code, 0);
  EXPECT_FALSE(l.hasCid);
  EXPECT_EQ(LoginCodeText(0, "<html>"), "***** 로그인(0) 반환값 오류 <<html>> *********");
  EXPECT_EQ(ParseLogin("x1|c").code, 0);
  // The number in the text is not the code passed in: 2 is reported as 1, and 7 as 9.
  EXPECT_EQ(LoginCodeText(2, ""), "***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********");
  EXPECT_EQ(LoginCodeText(7, ""), "***** 로그인(9) 로그인을 실패하였습니다 **********");
  // A session id with a character the code page does not hold (an undecodable byte arrives as U+FFFD) could
  // never go back to the gateway: the login failed.
  for (const char* answer : {"1|abc\xEF\xBF\xBD", "1|\xF0\x9F\x98\x80"}) {
    // Both answers start with a valid 1, but the unusable id turns the code back to 0 and leaves
    // nothing in cid.
    l = ParseLogin(answer);
    EXPECT_EQ(l.code, 0) << answer;
    EXPECT_FALSE(l.hasCid);
    EXPECT_EQ(l.cid, "");
  }
}

TEST(MunjaneAnswersTest, BalanceFieldsCountOnlyWhenTheirBarIsThere) {
  BalanceAnswer b = ParseBalance("1|12,345|18.5|45|200|3");
  EXPECT_EQ(b.code, 1);
  EXPECT_EQ(b.balance, 12345);
  EXPECT_DOUBLE_EQ(b.smsPrice, 18.5);
  EXPECT_DOUBLE_EQ(b.mmsPrice, 200);
  EXPECT_EQ(b.freeCount, 3);
  b = ParseBalance("1|500|18");
  EXPECT_EQ(b.balance, 500);
  // The 18 has no bar behind it and is not taken, so a cut-off answer cannot pass for a price. The
  // free count, last in a full answer, needs none.
  EXPECT_DOUBLE_EQ(b.smsPrice, 0);
  EXPECT_EQ(ParseBalance("garbage").code, 0);
  EXPECT_EQ(ParseBalance("1|-1,000|18").balance, 0);
  EXPECT_EQ(ParseBalance("1|12,345|18|45|200|3\r\n").freeCount, 3);
  EXPECT_EQ(AffordableCount(500, 0), 0);
  EXPECT_EQ(AffordableCount(500, 18), 27);
  // The quotient, about 1e315, is beyond what a double holds, so it has to be capped before it
  // becomes an integer.
  EXPECT_EQ(AffordableCount(999'999'999'999'999, 1e-300), static_cast<std::int64_t>(kMaxFigure));
}

// Figures no account has, or that are no figures, make the whole balance answer a failure: nothing of it
// is converted.
TEST(MunjaneAnswersTest, OutOfRangeBalanceFiguresAreAFailedAnswer) {
  // Each answer has one bad figure among good ones. 9223372036854775808 is one more than an int64
  // holds, 1,000,000,000,000,000 is one above the largest figure accepted below, and "18.", ".5"
  // and 0x10 are spellings that strtod would take.
  for (const char* answer : {"1|1e300|18|45|200|0", "1|inf|18|45|200|0", "1|nan|18|45|200|0",
                             "1|99999999999999999999|18|45|200|0", "1|9223372036854775808|18|45|200|0",
                             "1|1,000,000,000,000,000|18|45|200|0", "1|100|1e-300|45|200|0", "1|100|18|INF|200|0",
                             "1|100|18|45|0x10|0", "1|100|18|45|200|1e19", "1|100|18.|45|200|0", "1|100|.5|45|200|0",
                             "1|100|18|45|200|-nan"}) {
    const BalanceAnswer b = ParseBalance(answer);
    EXPECT_EQ(b.code, 0) << answer;
    EXPECT_EQ(b.balance, 0) << answer;
    EXPECT_EQ(b.freeCount, 0) << answer;
    EXPECT_EQ(b.smsPrice, 0) << answer;
  }
  const BalanceAnswer most = ParseBalance("1|999,999,999,999,999|0.01|45|200|999999999999999");
  EXPECT_EQ(most.code, 1);
  EXPECT_EQ(most.balance, 999'999'999'999'999);
  EXPECT_EQ(most.freeCount, 999'999'999'999'999);
}

TEST(MunjaneAnswersTest, SendReportsByCodeAndMalformedAnswersNeverSucceed) {
  const struct {
    const char* answer;
    Kind kind;
    const char* report;
  } cases[] = {
      {"-11|0101234567|x", Kind::SMS, "******** 전송실패(-11) 수신거부tel : <0101234567> ***********"},
      {"-12|1.2.3.4|", Kind::SMS, "******** 전송실패(-12) 수신거부ip : <1.2.3.4> ***********"},
      {"-3|0|0", Kind::LMS, "******** 전송실패(-3) 보유캐쉬 모자름 ****************"},
      {"abc", Kind::SMS, "******** 기타전송실패(-23)  ****************"},
      {"<html><body>1|ok</body></html>", Kind::SMS, "******** 기타전송실패(0)  ****************"},
      {"-21|접속오류|0", Kind::SMS, "******** 기타전송실패(-21) 접속오류 ****************"},
      {"1|1|0", Kind::SMS, "SMS 전송을 완료하였습니다"},
      {"3|1|0", Kind::MMS, "MMS 전송을 완료하였습니다"},
      {"1|1", Kind::LMS, "LMS 전송을 완료하였습니다"},
  };
  // The success text follows the kind asked for, not the code: 1 and 3 both mean sent. "abc",
  // which has no bar, gives -23, while the page with a bar but no leading number gives 0.
  for (const auto& c : cases) EXPECT_EQ(SendCodeText(ParseSend(c.answer), c.kind), c.report) << c.answer;
  EXPECT_EQ(ParseSend("1|500|ok").count, 500);
  EXPECT_EQ(ParseSend("1|x500|ok").count, 0);
}

}  // namespace
