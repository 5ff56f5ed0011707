// The registration of calls and messages in the recent-call log: serials, line labels, the filters, the
// lookup threshold, the appended row, and the display and notifier texts.
#include "callerid/CallRegistration.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/ini.h"
#include "base/paths.h"
#include "base/textphone.h"
#include "base/textwidth.h"
#include "callerid/CallerIdFrames.h"
#include "callerid/CallerService.h"
#include "support/CallerRows.h"

using namespace callerid;

namespace {

// Sends calls and text messages through a CallRegistrar and checks both the result it returns and
// the row it stores. Options are written to the INI file and customers to the tables of the
// temporary folder; call() then starts the service if needed, reads the options afresh and
// registers one call. Tests that need a closed table, a decoded device event or a text message
// build the registrar themselves after started(). The log is shared within a test, so record
// counts grow from call to call.
class RegistrationTest : public CallerRowsFixture {
protected:
  // Takes effect at the next LoadCallerOptions. call() loads the options each time, so a test can
  // change one between two calls.
  void setOption(const char* key, const char* value) {
    ini::writeString(paths::logFile("QMCALLER.INI"), "SET", key, value);
  }
  // Starts the service once, on first use, and returns the running one after that. This lets a
  // test add its customers before the service opens.
  CallerService& started() {
    if (!service.on()) {
      EXPECT_TRUE(service.start(dir.path()));
    }
    return service;
  }
  // The event's time, 2024.05.15 09:41, and the line name KT are fixed, so tests of other times
  // build the event themselves.
  CallRegistration call(const std::string& number, int port = 1, int line = 1, const std::string& deviceSerial = {},
                        const std::string& buffer = {}) {
    started();
    options = LoadCallerOptions();
    CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);
    return registrar.registerCall({port, line, deviceSerial, buffer, number, "2024.05.15 09:41", "KT"});
  }
  CallerService service;
  CallerOptions options;
};

TEST_F(RegistrationTest, HiddenNumbersAreLoggedUnlessNOBAL) {
  const CallRegistration r = call("");
  ASSERT_EQ(r.outcome, CallRegistration::Outcome::Logged);
  EXPECT_EQ(service.callLog.recordCount(), 1u);
  service.callLog.go(r.row.position);
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDTELE")), "발신자표시제한");
  EXPECT_EQ(call("?").row.tele, "?");
  setOption("NOBAL", "Y");
  EXPECT_EQ(call("").outcome, CallRegistration::Outcome::Dropped);
  // The blanks around the question mark do not save it from the filter. The count below stays at
  // 2, the two calls logged before NOBAL was set.
  EXPECT_EQ(call(" ? ").outcome, CallRegistration::Outcome::Dropped);
  EXPECT_EQ(service.callLog.recordCount(), 2u);
}

TEST_F(RegistrationTest, OnlyNumbersLongerThanSevenAreLookedUp) {
  addCustomer("3", "짧은번호", "1234567", "");
  addCustomer("4", "긴번호", "12345678", "");
  // This number belongs to customer 3, yet the call stays unlinked because seven digits are too
  // few for a lookup; eight are enough.
  EXPECT_EQ(call("1234567").row.seri, "");
  EXPECT_EQ(call("12345678").row.seri, "4");
  setOption("SPMON", "Y");
  const CallRegistration spam = call("1234567");
  EXPECT_EQ(spam.row.memo, "스팸");
  service.callLog.go(spam.row.position);
  EXPECT_EQ(service.callLog.getMemo("CIDMEMO"), "스팸");
  setOption("NOLEN", "Y");
  // With NOLEN on, two digits are dropped without a row, while three are still logged. SPMON is
  // still set, so that row gets the spam memo.
  EXPECT_EQ(call("12").outcome, CallRegistration::Outcome::Dropped);
  EXPECT_EQ(call("123").row.memo, "스팸");
}

// Frames whose number carries bytes a noisy line or a box adds: the call is logged under the number
// without them, and looked up. A restriction text keeps its characters.
TEST_F(RegistrationTest, NoisyNumbersAreLoggedAndLookedUpWithoutTheirStrayBytes) {
  addCustomer("5", "잡음고객", "0212345678", "");
  struct Case {
    const char* name;
    const char* kind;
    std::string frame;
  };
  // The literals are split after the hex escapes because an escape takes in every hex digit that
  // follows: "\x02" joined to "1I" would be read as \x021.
  const Case cases[] = {
      {"UsbHighByteAfterTheDigits", "8", "\x02" "1I0212345678\xB0" "       \x03"},
      {"UsbHighBytesAmongTheDigits", "8", "\x02" "1I02123\xFF\xFE" "45678\x03"},
      {"UsbWellFormedPairAfterTheDigits", "8", "\x02" "1I0212345678\xC2\xB0\x03"},
      {"UsbControlByteBeforeTheDigits", "8", "\x02" "1I\x1B" "0212345678\x03"},
      {"CallstarCp949PairAfterTheDigits", "7", "SI103151425" "0212345678\xB0\xA1" "   E"},
      {"KeyPhoneHighByte", "9", "\x07" "003   0212345678\xC3\n"},
      {"BureumiControlByte", "4", "\x10" "0212345678\x05\x1F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReceiver receiver(DeviceKindOf(c.kind));
    std::vector<FrameEvent> events = receiver.feed(1, c.frame, clock_::now());
    // The receiver may report other kinds of events for the same bytes; exactly one call must
    // remain.
    std::erase_if(events, [](const FrameEvent& e) { return e.type != FrameEvent::Type::Call; });
    ASSERT_EQ(events.size(), 1u);
    const CallRegistration r = call(events[0].call.number);
    ASSERT_EQ(r.outcome, CallRegistration::Outcome::Logged);
    EXPECT_EQ(r.error, "");
    ASSERT_NE(r.row.position, 0u);
    ASSERT_TRUE(service.callLog.go(r.row.position));
    EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDDATA")), "0212345678");
    // The link to customer 5 proves that the lookup ran with the cleaned number too, and not only
    // the storing.
    EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDSERI")), "5");
  }
  EXPECT_EQ(ReceivedNumber("발신자표시제한\xFF"), "발신자표시제한");
  // Both three-byte groups have the shape of UTF-8 but are invalid, an encoded surrogate and an
  // overlong form, so they are removed whole and the digits close up to 021.
  EXPECT_EQ(ReceivedNumber("\xED\xA0\x80" "02\xE0\x80\x80" "1"), "021");
}

// A buffered box's frames whose time stamp carries noise: the call is stored with the stamp's time
// cleaned, or with the time it arrived when no time can be read from it; never dropped.
TEST_F(RegistrationTest, BufferedCallsWithANoisyStampAreStored) {
  // The clock serves two purposes: it supplies the year, which the stamps lack, and the arrival
  // time for stamps that cannot be read.
  clock.set(clock_::fromCivil(2024, 5, 15, 10, 30));
  struct Case {
    const char* name;
    std::string frame;
    const char *date, *time;
  };
  // A stamp is month, day, hour and minute. 03151425 gives 2024.03.15 14:25; 06301425 would lie
  // ahead of the clock in 2024 and so becomes 2023. Month 13, a letter or minute 75 falls back to
  // 2024.05.15 10:30.
  const Case cases[] = {
      {"HighByteInTheStamp", "SM1" "0315\xB0" "1425" "0212345678     E", "2024.03.15", "14:25"},
      {"Cp949PairInTheStamp", "SM1" "03\x81\xA1" "151425" "0212345678     E", "2024.03.15", "14:25"},
      {"ControlByteInTheStamp", "SI1" "0315142\x05" "5" "0212345678E", "2024.03.15", "14:25"},
      {"HighByteBeforeTheKind", "S\xFF" "M2" "06301425" "0212345678E", "2023.06.30", "14:25"},
      {"ImpossibleMonth", "SM1" "13151425" "0212345678E", "2024.05.15", "10:30"},
      {"LettersInTheStamp", "SI1" "03a51425" "0212345678E", "2024.05.15", "10:30"},
      {"ImpossibleMinute", "SM1" "03151475" "0212345678E", "2024.05.15", "10:30"},
  };
  std::size_t stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReceiver receiver(DeviceKind::CallstarBuffer);
    std::vector<FrameEvent> events = receiver.feed(1, c.frame, clock_::now());
    std::erase_if(events, [](const FrameEvent& e) { return e.type != FrameEvent::Type::Call; });
    ASSERT_EQ(events.size(), 1u);
    started();
    options = LoadCallerOptions();
    // Built here because call() would replace the event's own time with its fixed one.
    CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);
    const CallRegistration r = registrar.registerCall(events[0].call);
    ASSERT_EQ(r.outcome, CallRegistration::Outcome::Logged) << r.error;
    EXPECT_EQ(r.error, "");
    ASSERT_TRUE(service.callLog.go(r.row.position));
    EXPECT_EQ(service.callLog.getString("CIDDATE"), c.date);
    EXPECT_EQ(service.callLog.getString("CIDTIME"), c.time);
    EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDDATA")), "0212345678");
    // All cases write to the same log, so each must add exactly one row.
    EXPECT_EQ(service.callLog.recordCount(), ++stored);
  }
}

TEST_F(RegistrationTest, LineLabels) {
  setOption("CIDx07", "사무실");
  CallerOptions o = LoadCallerOptions();
  struct Case {
    int port, index;
    const char* expected;
  };
  // A configured name for index 7 applies on port 1 as well as port 4. Without one the label is
  // made from the numbers, where 123 keeps only its first two digits, and port 0 with index 0
  // gives the line name that was passed in.
  for (const Case& c : {Case{2, 3, "회선2x3"}, Case{1, 7, "사무실"}, Case{4, 7, "사무실"}, Case{3, 8, "회선08"},
                        Case{2, 21, "회선2x21"}, Case{1, 123, "회선1x12"}, Case{0, 0, "KT"}})
    EXPECT_EQ(LineLabel(o, c.port, c.index, "KT"), c.expected) << c.port << "x" << c.index;
  EXPECT_EQ(call("0212345678", 2, 3).row.line, "회선2x3");
}

TEST_F(RegistrationTest, SerialsFollowTheProgramClock) {
  clock.set(clock_::fromCivil(2024, 5, 15, 9, 41, 7));
  // Date and time to the second come from the program clock, 09:41:07, and not from the event,
  // which only says 09:41; three and five further digits follow.
  const std::regex form("^c240515-094107\\d{3}-\\d{5}$");
  const CallRegistration r = call("0212345678");
  EXPECT_TRUE(std::regex_match(r.row.snum, form)) << r.row.snum;
  service.callLog.go(r.row.position);
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDSNUM")), r.row.snum);
  // The same number at the same event time must still get a serial of its own, since later events
  // find their call by it.
  EXPECT_NE(call("0212345678").row.snum, r.row.snum);
}

TEST_F(RegistrationTest, AnUnknownCallerIsLoggedAsUnregistered) {
  const CallRegistration r = call("0212345678");
  xb::Table& log = service.callLog;
  log.go(r.row.position);
  EXPECT_EQ(log.getString("CIDDATE"), "2024.05.15");
  EXPECT_EQ(log.getString("CIDTIME"), "09:41");
  // CIDTELE holds the number formatted for display, while CIDDATA, checked below, keeps the bare
  // digits.
  EXPECT_EQ(TrimBlanks(log.getString("CIDTELE")), FormatPhoneNo("0212345678"));
  EXPECT_EQ(TrimBlanks(log.getString("CIDSERI")), "");
  EXPECT_EQ(log.getString("CIDMODE"), "P");
  EXPECT_EQ(TrimBlanks(log.getString("CIDDATA")), "0212345678");
  EXPECT_EQ(log.getString("CIDSTAT"), "T");
  EXPECT_EQ(r.recordCount, 1u);
}

TEST_F(RegistrationTest, AFoundCallerIsLinked) {
  addDriver("5", "박기사", "010-3333-4444");
  const CallRegistration r = call("01033334444");
  service.callLog.go(r.row.position);
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDSERI")), "5");
  EXPECT_EQ(service.callLog.getString("CIDMODE"), "D");
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDNAME")), "박기사/카고");
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDADDR")), "경기 수원시 차고지 5");
  // rfind with position 0 only tests whether the memo begins with this text.
  EXPECT_EQ(service.callLog.getMemo("CIDMEMO").rfind(" 기사성명 : 박기사", 0), 0u);
}

TEST_F(RegistrationTest, ALaterEventOfALoggedCallOnlyMarksItsBuffer) {
  const CallRegistration first = call("0212345678", 0, 0, "q1001");
  ASSERT_EQ(first.outcome, CallRegistration::Outcome::Logged);
  EXPECT_EQ(first.row.snum, "q1001");
  // The device's serial identifies the call: the second event finds the row of the first, writes
  // its buffer mark there and adds no row.
  const CallRegistration again = call("0212345678", 0, 0, "q1001", "B");
  EXPECT_EQ(again.outcome, CallRegistration::Outcome::BufferUpdated);
  EXPECT_EQ(again.row.position, first.row.position);
  EXPECT_EQ(service.callLog.recordCount(), 1u);
  service.callLog.go(first.row.position);
  EXPECT_EQ(service.callLog.getString("CIDBUFF"), "B");
  // A serial that merely begins like a logged one is a new call.
  EXPECT_EQ(call("0212345678", 0, 0, "q100").outcome, CallRegistration::Outcome::Logged);
}

TEST_F(RegistrationTest, AFailedAppendIsReportedNotLogged) {
  started();
  // Closed only after the start, which opens it, so that the append itself fails.
  service.callLog.close();
  options = LoadCallerOptions();
  CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);
  const CallRegistration r = registrar.registerCall({1, 1, "", "", "0212345678", "2024.05.15 09:41", ""});
  EXPECT_EQ(r.outcome, CallRegistration::Outcome::NotStored);
  // Position 0 marks a row that is not in the table. The rest of the row is still filled in, and
  // the error text names the number, so the call is not lost to the user.
  EXPECT_EQ(r.row.position, 0u);
  EXPECT_EQ(r.row.data, "0212345678");
  EXPECT_NE(r.error.find("저장하지 못했습니다"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(r.row.tele), std::string::npos) << r.error;
}

TEST_F(RegistrationTest, AFailedLookupLogsTheCallAsUnregistered) {
  started();
  service.customers.close();
  options = LoadCallerOptions();
  CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);
  const CallRegistration r = registrar.registerCall({1, 1, "", "", "0212345678", "2024.05.15 09:41", ""});
  // A lookup that fails does not stop the append: the row is stored without a customer number, and
  // the error is reported beside it.
  EXPECT_NE(r.row.position, 0u);
  EXPECT_EQ(r.row.seri, "");
  EXPECT_FALSE(r.error.empty());
}

TEST_F(RegistrationTest, TextMessagesAreLoggedWithTheSendersName) {
  addCustomer("3", "김철수", "02-555-1234", "010-1111-2222");
  started();
  options = LoadCallerOptions();
  CallRegistrar registrar(service.callLog, service.lookupTables(), service.settings(), options);
  const CallRegistration r = registrar.registerSms("KT", "2024.05.15 09:41", "q77", "첫줄\n둘째줄", "01011112222");
  service.callLog.go(r.row.position);
  EXPECT_EQ(service.callLog.getString("CIDSTAT"), "S");
  // The sender's name comes first, then a blank line and the message, whose single line feeds are
  // turned into CR LF.
  EXPECT_EQ(service.callLog.getMemo("CIDMEMO"), " 고 객 명: 김철수/정보3\r\n\r\n첫줄\r\n둘째줄");
  EXPECT_EQ(TrimBlanks(service.callLog.getString("CIDSNUM")), "q77");
}

TEST(CallDisplay, Texts) {
  EXPECT_EQ(CallDisplayText("T", "0212345678", "2024.05.15 09:41", ""),
            " 수신번호 : " + FormatPhoneNo("0212345678") + "  ( 09:41 )\r\n\r\n 등록 안된 곳에서 전화가 걸려왔습니다.");
  // The same call as above with the number written out, which pins the padding of the area code
  // that the first check takes from FormatPhoneNo.
  EXPECT_EQ(CallDisplayText("T", "0212345678", "2024.05.15 09:41", ""),
            " 수신번호 : 02  -1234-5678  ( 09:41 )\r\n\r\n 등록 안된 곳에서 전화가 걸려왔습니다.");
  // Without a number the restriction label and dashes take its place. A memo that is not empty
  // replaces the sentence about an unregistered caller.
  EXPECT_EQ(CallDisplayText("T", "", "2024.05.15 09:41", "x"), " 발신자표시제한 : ---------  ( 09:41 )\r\n\r\nx");
  // In UTF-8 the blank and seven three-byte syllables make 22 bytes, so the cut falls exactly
  // after the label.
  EXPECT_EQ(CallDisplayText("T", "발신자표시제한", "2024.05.15 09:41", "x").substr(0, 22), " 발신자표시제한");
  EXPECT_EQ(CallDisplayText("S", "01011112222", "2024.05.15 09:41", ""),
            " 문자수신 : " + FormatPhoneNo("01011112222") + "  ( 09:41 )\r\n\r\n 등록 안된 곳에서 문자가 왔습니다.");
}

TEST_F(RegistrationTest, NotifierMessage) {
  setOption("MYCALL", "010-9999-8888");
  const CallerOptions o = LoadCallerOptions();
  // The message goes to the number set in MYCALL and carries the caller's number as its sender.
  // Its text is the name alone; the memo passed with it does not appear.
  const TxSMS known = NotifierSms(o, "김철수/정보3", " 고객번호 : 3", "010-1111-2222");
  EXPECT_EQ(known.mode, "P");
  EXPECT_TRUE(known.autoSend);
  EXPECT_EQ(known.recipient1.name, "알림이");
  EXPECT_EQ(known.recipient1.phone, "010-9999-8888");
  EXPECT_EQ(known.recipient1.text, "김철수/정보3");
  EXPECT_EQ(known.recipient1.sender, "010-1111-2222");
  // An empty name means an unregistered caller, so a fixed sentence is sent instead of an empty
  // text.
  EXPECT_EQ(NotifierSms(o, "", "", "02").recipient1.text, "등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
}

}  // namespace
