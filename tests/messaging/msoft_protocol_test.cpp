// The M-Soft wire format: the bodies of each kind, the price answer's fields, the picture's remote name and
// the send date.
#include "messaging/MSoftProtocol.h"

#include <gtest/gtest.h>

using namespace messaging::msoft;

TEST(MSoftProtocol, EachKindCarriesItsFieldsInOrder) {
  Message m;
  m.recipient = "010 1";
  m.sender = "02";
  m.content = "a";
  m.subject = "t\n";
  m.file = "test1.jpg";
  const Account account{"id", "pw"};
  m.kind = Kind::SMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sRecv=010+1&sSend=02&sContent=a&sKind=SMS");
  m.kind = Kind::LMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sTitle=t%0a&sRecv=010+1&sSend=02&sContent=a&sKind=LMS");
  m.kind = Kind::MMS;
  EXPECT_EQ(SendBody(account, m), "sid=id&spw=pw&sTitle=t%0a&sRecv=010+1&sSend=02&sContent=a&sFile=test1.jpg");
  EXPECT_STREQ(SendPath(Kind::MMS), "/sendmsg/SendMMS_Proc.asp");
  EXPECT_STREQ(SendPath(Kind::LMS), "/sendmsg/SendMsg_Proc.asp");
}

TEST(MSoftProtocol, PricesTakeAFieldOnlyWithItsClosingBar) {
  const struct {
    const char* answer;
    std::int64_t sms, lms, mms;
  } cases[] = {
      {"18|45|200", 18, 45, 200}, {"0|0|0", 0, 0, 0}, {"18|45", 18, 0, 0}, {"18", 0, 0, 0}, {"<html>|x|", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Prices p = ParsePrices(c.answer);
    EXPECT_EQ(p.sms, c.sms) << c.answer;
    EXPECT_EQ(p.lms, c.lms) << c.answer;
    EXPECT_EQ(p.mms, c.mms) << c.answer;
  }
  EXPECT_EQ(AffordableCount(100, 0), 0);
  EXPECT_EQ(AffordableCount(100, 18), 5);
}

TEST(MSoftProtocol, TheRemoteNameTakesTheFileNamesFirstDotNotTheFolders) {
  const auto at = clock_::fromCivil(2024, 5, 31, 14, 30, 0);
  EXPECT_EQ(RemoteName("/home/kim.lee/photo.jpg", at), "test240531143000.jpg");
  EXPECT_EQ(RemoteName("C:\\a.b\\photo.x.jpg", at), "test240531143000.x.jpg");
  EXPECT_EQ(RemoteName("/tmp/photo", at), "test240531143000");
}

TEST(MSoftProtocol, SendDateAndCodes) {
  EXPECT_EQ(SendDate("2024.05.31", "14:30"), "2024-05-31 14:30");
  EXPECT_EQ(ParseCode(" 12"), 12);
  EXPECT_EQ(ParseCode("<b>1</b>"), 0);
  EXPECT_EQ(SendCodeText(0, "", Kind::LMS), "******** 전송실패: 알수없는 오류 ()");
  EXPECT_EQ(SendCodeText(3, "3", Kind::LMS), "LMS 전송을 완료하였습니다");
}
