// The carriers' answers read without their controls: KT log-in codes, the splitting of event texts and
// what the log-in, ring and channel events of an internet-phone line make of its state.
#include "callerid/CarrierEvents.h"

#include <gtest/gtest.h>

using namespace callerid;

namespace {

// 406 and 0 have no text of their own and share the general failure text.
TEST(CarrierEventsTest, KtCodesHaveTheirStatusTexts) {
  const std::pair<int, const char*> cases[] = {{200, "서버로 요청성공함"}, {301, "다른 위치에서 로그인"},
                                               {408, "미등록 PC"},         {505, "인증키 타입이 틀릴 경우"},
                                               {406, "기타 요청 실패"},    {0, "기타 요청 실패"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(KtLoginStatusText(code), text) << code;
}

// Blanks within an item stay and an empty item between two bars counts, but a blank rest ends the
// split: "A||B|   " gives "A", "" and "B". Of 25 items, I0 to I18 remain.
TEST(CarrierEventsTest, EventTextsSplitUntilTheRestIsBlankAndKeepNineteenItems) {
  EXPECT_EQ(SplitCarrierEvent("A: 1| B:2 |C:"), (std::vector<std::string>{"A: 1", " B:2 ", "C:"}));
  EXPECT_EQ(SplitCarrierEvent("A||B|   "), (std::vector<std::string>{"A", "", "B"}));
  EXPECT_TRUE(SplitCarrierEvent("   ").empty());
  std::string many;
  for (int i = 0; i < 25; ++i) many += "I" + std::to_string(i) + "|";
  const auto items = SplitCarrierEvent(many);
  ASSERT_EQ(items.size(), 19u);
  EXPECT_EQ(items.back(), "I18");
}

// The status is compared as text, not as a number. "200" and "10" sort after "0", "-1" and "-2"
// sort before it because '-' comes before '0', and "0" itself is not after "0", so it fails.
TEST(CarrierEventsTest, ALogInStatusAfterZeroInTextOrderIsASuccess) {
  struct Case {
    const char* text;
    bool loggedIn;
    const char* status;
  } cases[] = {
      {"STATUS:200|EXTEN:     301|CALLERID:07012345678", true, "로그인 성공함 전화번호(07012345678)  내선번호(301)"},
      {"STATUS:10|CALLERID:0701", true, "로그인 성공함 전화번호(0701)  내선번호()"},
      {"STATUS:-1|MSG:없음", false, "로그인 실패함 ( 계정없음 )"},
      {"STATUS:-2", false, "로그인 실패함 ( 패스워드 오류 )"},
      {"STATUS:0|MSG:DOMAIN:x|MSG:인증 오류", false, "로그인 실패함 ( 인증 오류 )"},
      {"", false, "로그인 실패함 (  )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    InternetLineState line;
    // Starts from the opposite of the expected value, so a result that is never written shows up
    // as a failure.
    line.loggedIn = !c.loggedIn;
    ApplyLoginResult(line, c.text);
    EXPECT_EQ(line.loggedIn, c.loggedIn);
    EXPECT_EQ(line.status, c.status);
  }
}

// The area code is padded to four places, giving "02  -7654-3210" and "031 -111-2222". The
// CALLERID inside UNIQUEID must not replace the real one, and the channel list's CALLER1ID
// replaces the party of the ring.
TEST(CarrierEventsTest, RingThenChannelsThenHangUp) {
  InternetLineState line;
  ApplyRing(line, "CHANNEL:SIP/1|ISDIAL:0|CALLERID:0276543210|UNIQUEID:CALLERID:99");
  EXPECT_TRUE(line.ringing);
  EXPECT_EQ(line.direction, "0");
  EXPECT_EQ(line.party, "02  -7654-3210");
  ApplyChannelList(line, "CHANNELLIST|CALLER1ID:0311112222|CALLER2ID:x");
  EXPECT_FALSE(line.ringing);
  EXPECT_TRUE(line.connected);
  EXPECT_EQ(line.party, "031 -111-2222");
  ApplyChannelOut(line);
  EXPECT_FALSE(line.connected);
  EXPECT_FALSE(line.ringing);
}

}  // namespace
