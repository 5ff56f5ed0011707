// Reception through the carriers' services with scripted controls: the KT log-in and its caption, calls
// and messages reaching the call log, the missed-call and message lists read into it, the LG U+ accounts'
// log-ins, rings and dialling, and what Linux, where neither service exists, shows.
#include "callerid/CarrierReception.h"

#include <gtest/gtest.h>

#include "base/textphone.h"
#include "base/textwidth.h"
#include "callerid/CallerService.h"
#include "support/CallerRows.h"
#include "support/CarrierDoubles.h"
#include "xbase/Table.h"

using namespace callerid;

namespace {

using Ops = std::vector<std::string>;

// A reception whose calls and messages go through a registrar into the call log of a data folder.
class ReceptionTest : public CallerRowsFixture {
protected:
  void SetUp() override {
    CallerRowsFixture::SetUp();
    ASSERT_TRUE(service.start(dir.path()));
    registrar = std::make_unique<CallRegistrar>(service.callLog, service.lookupTables(), service.settings(), options);
    reception = std::make_unique<CarrierReception>(CarrierSinks{
        [this](const IncomingCall& c) { registrar->registerCall(c); },
        [this](const std::string& label, const std::string& dt, const std::string& serial, const std::string& m,
               const std::string& sender) { registrar->registerSms(label, dt, serial, m, sender); },
        [] { return std::string("2024.06.01 12:00"); }});
  }
  platform::ScriptedKtControl& kt() { return *doubles.kt.at(0); }
  platform::ScriptedLguLineControl& line(int account) { return *doubles.lines.at(std::size_t(account - 1)); }
  CallerFinder finder() {
    return [this](std::string_view n) { return LookupCaller(service.lookupTables(), n, service.settings()); };
  }
  // The log's visible rows in date order.
  std::vector<CallLogRow> rows() {
    std::vector<CallLogRow> out;
    xb::Table& log = service.callLog;
    log.setIndexOrder("CIDDATE");
    for (log.first(); !log.eof() && log.recNo() != 0; log.next()) {
      CallLogRow r;
      r.date = log.getString("CIDDATE");
      r.time = log.getString("CIDTIME");
      r.tele = TrimBlanks(log.getString("CIDTELE"));
      r.name = TrimBlanks(log.getString("CIDNAME"));
      r.line = TrimBlanks(log.getString("CIDLINE"));
      r.buff = log.getString("CIDBUFF");
      r.stat = log.getString("CIDSTAT");
      r.snum = TrimBlanks(log.getString("CIDSNUM"));
      r.memo = log.getMemo("CIDMEMO");
      out.push_back(r);
    }
    return out;
  }
  CarrierDoubles doubles;
  CallerService service;
  CallerOptions options;
  std::unique_ptr<CallRegistrar> registrar;
  std::unique_ptr<CarrierReception> reception;
};

TEST_F(ReceptionTest, TheKtLogInSetsTheCaptionAndOnly200LogsIn) {
  options.kt = {true, "kim", "pw"};
  const std::pair<int, const char*> cases[] = {
      {405, "비밀번호오류"}, {301, "다른위치사용"}, {505, "인증키타입"}, {406, "기타요청실패"}, {200, "서버요청성공"}};
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    kt().loginCode = code;
    const auto r = reception->start(options, {});
    EXPECT_EQ(r.caption, std::string(" CID 수신내역 : ☏ KT OPEN API: ") + text);
    EXPECT_EQ(reception->ktLoggedIn(), code == 200);
  }
  EXPECT_EQ(kt().operations.back(), std::string("logIn 1|") + kKtApplicationKey + "|kim|pw");
  // Logged in: the next start lets pending events through 1000 times, logs out and in again.
  kt().operations.clear();
  int letThrough = 0;
  reception->start(options, [&] { ++letThrough; });
  EXPECT_EQ(letThrough, 1000);
  EXPECT_EQ(kt().operations, (Ops{"logOut", "logIn 1||kim|pw"}));
  // Not logged in, item c reads nothing.
  kt().loginCode = 405;
  reception->start(options, {});
  EXPECT_FALSE(reception->ktLoggedIn());
  options.kt.inUse = false;
  EXPECT_FALSE(reception->start(options, {}).caption);
}

TEST_F(ReceptionTest, ACallEventLogsItsSerialAndASecondEventOnlyRewritesTheFlag) {
  kt().raiseCall({"0212345678", "070-1111-2222", "200", "1001", ""});
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].snum, "q1001");
  EXPECT_EQ(rows()[0].buff, "");
  EXPECT_EQ(rows()[0].line, "070-1111-2222");
  kt().raiseCall({"0212345678", "070-1111-2222", "404", "1001", ""});
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].buff, "B");
  kt().raiseCall({"0319998888", "070-1111-2222", "201", "1002", ""});
  EXPECT_EQ(rows().back().buff, "");
  kt().raiseMessage({"01012345678", "070-1111-2222", "안녕\n하세요", "77"});
  EXPECT_EQ(rows().back().snum, "q77");
  EXPECT_EQ(rows().back().stat, "S");
}

TEST_F(ReceptionTest, ListsAreReadOnceIntoTheLogAndEveryItemIsCleared) {
  addCustomer("12", "김고객", "02-555-1234", "");
  service.close();  // the lookup tables opened again see the new customer
  ASSERT_TRUE(service.start(dir.path()));
  options.kt = {true, "kim", "pw"};
  const std::vector<platform::KtMissedCall> missed = {{"2024-05-15 09:41:07", "1", "025551234", "0701112222"},
                                                      {"2024-05-15 09:45:00", "2", "0319998888", "0701112222"},
                                                      {"2024-05", "3", "0319998888", "0701112222"}};
  int added = 0;
  for (int pass = 0; pass < 2; ++pass) {
    kt().missed = missed;  // the service serves its list until it is cleared
    added += reception->FetchKtMissedCalls(service.callLog, finder());
  }
  EXPECT_EQ(added, 3);
  const auto clears = std::count_if(kt().operations.begin(), kt().operations.end(),
                                    [](const std::string& o) { return o.starts_with("clearMissedCall"); });
  EXPECT_EQ(clears, 6);
  const auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].date + " " + r[0].time, "2024.05.15 09:41");
  EXPECT_TRUE(r[0].name.starts_with("김고객"));
  EXPECT_EQ(r[0].buff, "B");
  EXPECT_EQ(r[0].stat, "T");
  EXPECT_EQ(r[0].line, "0701112222");
  // A date-time too short for its positions takes the PC's.
  EXPECT_EQ(r[2].date + " " + r[2].time, "2024.06.01 12:00");

  kt().stored = {{"2024-05-16 10:00:00", "9", "첫줄\n둘째줄", "025551234", "0701112222"}};
  EXPECT_EQ(reception->FetchKtStoredMessages(service.callLog, finder()), 1);
  const CallLogRow message = rows()[2];
  EXPECT_EQ(message.snum, "q9");
  EXPECT_EQ(message.stat, "S");
  EXPECT_EQ(message.memo, " 고 객 명: " + r[0].name + "\r\n\r\n첫줄\r\n둘째줄");
  EXPECT_EQ(kt().operations.back(), "clearStoredMessage 9");
}

TEST_F(ReceptionTest, LgAccountsLogInAndRingsOnAnIncomingCallAreLogged) {
  options.lgOn = true;
  options.lgLines[2] = {true, "070-1234-5678", " pw 3 "};
  options.lgLines[4] = {true, "070 5555-6666", "pw5"};
  line(5).loginAnswer = 0;
  const auto r = reception->start(options, {});
  EXPECT_EQ(r.memoLines, Ops{"LG U+ 로그인 성공함 전화번호(070-1234-5678)"});
  EXPECT_EQ(line(3).operations, Ops{"logIn 07012345678|pw3|0"});
  EXPECT_TRUE(reception->lguLoggedIn(3));
  EXPECT_FALSE(reception->lguLoggedIn(5));
  EXPECT_TRUE(line(1).operations.empty());

  line(3).raiseRing("ISDIAL:0|CALLERID:0212345678");
  line(3).raiseRing("ISDIAL:1|CALLERID:0299998888");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].line, "070-1234-5678");
  EXPECT_EQ(rows()[0].tele, TrimBlanks(FormatPhoneNo("0212345678")));

  // The next start logs out only the account logged in.
  reception->start(options, {});
  EXPECT_EQ(line(3).operations[1], "logOut");
  EXPECT_EQ(line(5).operations.size(), 2u);  // two log-ins, no log-out
}

TEST(RingEventTest, OnlyTheFirstNineteenPairsAndNoTextPastItsEnd) {
  struct Case {
    std::string text;
    bool incoming;
    std::string number;
  } cases[] = {
      {"ISDIAL:0|CALLERID:0212345678", true, "0212345678"},
      {"ISDIAL:1|CALLERID:0212345678", false, "0212345678"},
      {"ISDIAL:0", true, ""},
      {"ISDIAL:|CALLERID:", false, ""},
      {"ISDIAL", false, ""},
      {"|||   ", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RingEvent r = ReadRingEvent(c.text);
    EXPECT_EQ(r.incoming, c.incoming);
    EXPECT_EQ(r.number, c.number);
  }
  std::string many;
  for (int i = 0; i < 18; ++i) many += "K" + std::to_string(i) + ":v|";
  EXPECT_TRUE(ReadRingEvent(many + "ISDIAL:0|CALLERID:1").incoming);
  EXPECT_FALSE(ReadRingEvent(many + "X:1|ISDIAL:0|CALLERID:1").incoming);
}

// Dialling goes out on the logged-in account the LINE setting names; a setting outside the range, or an
// account that is not in use (nothing logged in on it), dials nothing.
TEST_F(ReceptionTest, DiallingUsesTheAccountAfterLineAndNothingOutsideTheRange) {
  CallerOptions lg;
  lg.lgOn = true;
  lg.lgLines[0] = {true, "070-1111-0001", "p1"};
  lg.lgLines[8] = {true, "070-1111-0009", "p9"};
  reception->start(lg, {});
  for (int account : {1, 2, 9}) line(account).operations.clear();
  EXPECT_TRUE(reception->dial(0, "02-123 4567"));
  EXPECT_EQ(line(1).operations, Ops{"dial 021234567||0"});
  EXPECT_TRUE(reception->dial(8, "010-1"));
  EXPECT_EQ(line(9).operations.size(), 1u);
  for (int bad : {-1, 1, 9, 42}) EXPECT_FALSE(reception->dial(bad, "0212345678")) << bad;
  EXPECT_TRUE(line(2).operations.empty());
}

TEST(LinuxReceptionTest, BothServicesSayTheyAreNotAvailableHere) {
  CallerOptions options;
  options.kt = {true, "kim", "pw"};
  options.lgOn = true;
  options.lgLines[0] = {true, "070-1", "p"};
  options.lgLines[1] = {true, "070-2", "p"};
  CarrierReception reception({});
  const auto r = reception.start(options, {});
  ASSERT_TRUE(r.caption);
  EXPECT_NE(r.caption->find("Linux"), std::string::npos);
  EXPECT_TRUE(r.caption->starts_with(" CID 수신내역 : ☏ KT OPEN API: "));
  ASSERT_EQ(r.memoLines.size(), 1u);
  EXPECT_NE(r.memoLines[0].find("LG U+"), std::string::npos);
  EXPECT_FALSE(reception.ktLoggedIn());
  // LG U+ switched on without an account in use says it all the same.
  options.lgLines = {};
  EXPECT_EQ(reception.start(options, {}).memoLines.size(), 1u);
}

}  // namespace
