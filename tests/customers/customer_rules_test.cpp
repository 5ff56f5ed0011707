// The customer register's rules without windows: number proposals, the card's save with its keys, flags,
// road-name address and log row, the duplicate question under the numbering lock (also between processes),
// deleting a customer with its runs only, the member-number check and the quick search in every mode.
#include "customers/CustomerRules.h"
#include "dispatch/CustomerRecord.h"

#include <functional>
#include <gtest/gtest.h>

#include <set>

#include "base/openers.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/RunBuilder.h"
#include "support/ChildProcess.h"
#include "support/DataFolderFixture.h"
#include "xbase/Expr.h"
#include "xbase/Table.h"

using namespace customers;

namespace {

// Wrapped in a type so that a function-local static can run the registration: its constructor runs
// once per process, however many suites ask for it.
struct Registered {
  Registered() { dispatch::registerTables(); }
};

class CustomerRules : public DataFolderFixture {
protected:
  // gtest calls this once for CustomerRules and again for QuickSearch, which inherits it; the
  // static keeps the second call from registering the tables twice.
  static void SetUpTestSuite() { static Registered once; }
  void SetUp() override {
    DataFolderFixture::SetUp();
    open(kwm, kwh, events);
  }
  // Takes the tables as arguments so that a second desk, or a child process, can open its own set
  // on the same folder.
  void open(xb::Table& m, xb::Table& h, xb::Table& e) {
    OpenHBCustomerTable(dir.path(), m, true);
    OpenHBRunHistoryTable(dir.path(), h, true, false, "KWH.DBF");
    OpenEventLogTable(dir.path(), e, true);
  }
  // A customer stored directly, as the order form or another workstation would.
  std::uint32_t add(const std::string& number, const std::string& name, const std::string& mobile = "",
                    const std::string& note = "", const std::string& address = "", const std::string& member = "") {
    // Stored through the same SaveCustomerCard the tests examine, so each call also leaves a row
    // in the event log. A test that counts log rows after an add has to take its baseline first.
    CustomerCard c = NewCustomerCard(true);
    c.number = number;
    c.name = name;
    c.mobile = mobile;
    c.note1 = note;
    c.address1 = address;
    c.memberNo = member;
    // CustomerTables takes the event log second and the runs third, whereas open and
    // DeleteCustomer take the runs second. All three are xb::Table, so the compiler will not
    // report a swapped pair.
    CustomerTables t{kwm, events, kwh};
    const CustomerSaveResult r = SaveCustomerCard(t, c, CustomerSaveKind::New);
    EXPECT_EQ(r.outcome, CustomerSaveResult::Outcome::Saved);
    return r.recno;
  }
  void addRun(const std::string& number, const std::string& date) {
    RunBuilder(number).departs(date).appendTo(kwh);
    kwh.commit();
  }
  // Drops any range left on the runs and reads them in KWH01 order, so the result comes sorted by
  // customer number, not by entry. The cleared range and the new order stay on kwh afterwards.
  std::vector<std::string> numbersInRuns() {
    std::vector<std::string> out;
    kwh.clearRange();
    kwh.setIndexOrder("KWH01");
    for (kwh.first(); !kwh.eof(); kwh.next()) out.push_back(TrimBlanks(kwh.getString("KWH01")));
    return out;
  }
  // The card goes in by reference because the save writes the number it finally used back into it.
  // For an existing row the state as read is taken right here, so no other desk's change can fall
  // between reading and saving; the two-desk test therefore calls SaveCustomerCard itself with an
  // earlier snapshot.
  CustomerSaveResult save(CustomerCard& c, CustomerSaveKind kind = CustomerSaveKind::New, std::uint32_t own = 0) {
    CustomerTables t{kwm, events, kwh};
    RowAsRead read;
    if (kind == CustomerSaveKind::Existing && kwm.go(own)) read = RowAsRead::of(kwm);
    return SaveCustomerCard(t, c, kind, own, xb::Table::kDefaultLockWait, &read);
  }
  xb::Table kwm, kwh, events;
};

// The number's style decides the proposal: zero-filled 0000000099 is followed by 0000000100, while
// 99 is kept right-aligned in ten places and followed by 100 aligned the same way. An empty
// register counts from 0.
TEST_F(CustomerRules, ProposalCountsOnTheLastNumberInItsOwnStyle) {
  struct Case {
    std::vector<const char*> stored;
    const char* last;
    const char* proposal;
  } cases[] = {
      {{}, "         0", "         1"},
      {{"0000000099"}, "0000000099", "0000000100"},
      {{"99"}, "        99", "       100"},
  };
  for (const auto& c : cases) {
    // The comma expression goes back to the first row before each test; a record number of 0 means
    // that no row is left.
    while (kwm.first(), kwm.recNo() != 0) {
      kwm.remove();
      kwm.commit();
    }
    for (const char* n : c.stored) add(n, "고객");
    // The name order and the current row are set on purpose: finding the last number must leave
    // both as they were, or a register on screen would jump.
    kwm.setIndexOrder("QMM01");
    kwm.first();
    const std::uint32_t here = kwm.recNo();
    const NumberProposal p = ProposeCustomerNumber(kwm);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.proposal, c.proposal);
    EXPECT_EQ(kwm.indexOrderName(), "QMM01");
    EXPECT_EQ(kwm.recNo(), here);
  }
}

TEST_F(CustomerRules, SaveStoresKeysFlagsFiguresAndALogRowAfterTheRow) {
  CustomerCard c = NewCustomerCard(false);
  c.number = "7";
  c.date = "2024.03.01";
  c.name = "홍 길동";
  c.mobile = "010-1234-5678";
  c.phone = "02  -123-4567";
  c.address1 = "서울 강남구 abc";
  c.address2 = "12-3 번지";
  c.runCount = "1,234";
  c.amount = "12,345,678";
  c.sms = false;
  ASSERT_EQ(save(c).outcome, CustomerSaveResult::Outcome::Saved);
  EXPECT_EQ(c.number, "         7");
  EXPECT_EQ(kwm.getString("QMM05"), "         7");
  // The search key is the date, the name without its blank and the mobile's digits, then the
  // telephones after commas: "02  -123-4567" becomes 021234567, and the empty telephones leave
  // only their commas.
  EXPECT_EQ(kwm.getString("QMM55"), "2024.03.01홍길동01012345678,021234567,,,");
  // Both address lines run together without blanks and in capitals, so abc becomes ABC. The hyphen
  // of 12-3 stays, unlike those in the telephone numbers.
  EXPECT_EQ(kwm.getString("QMM66"), "서울강남구ABC12-3번지");
  EXPECT_EQ(kwm.getString("QMM39"), "0");
  EXPECT_EQ(kwm.getString("QMM49"), "0");
  // The card holds the figures as text with thousands separators; the table holds plain integers.
  EXPECT_EQ(kwm.getInt("KWS07"), 1234);
  EXPECT_EQ(kwm.getInt("KWS08"), 12345678);
  events.last();
  EXPECT_EQ(events.getString("QMEVENT03"), "KWM");
  EXPECT_EQ(events.getString("QMEVENT04"), "입력");
  EXPECT_EQ(events.getString("QMEVENT05"), "         7");

  // Shown checked for any value but "0"; the card reads back what was saved.
  const CustomerCard back = ReadCustomerCard(kwm);
  EXPECT_FALSE(back.mailing);
  EXPECT_EQ(back.name, "홍 길동");
  kwm.edit();
  kwm.setString("QMM39", "1");
  kwm.post();
  EXPECT_TRUE(ReadCustomerCard(kwm).mailing);
}

TEST_F(CustomerRules, BlankNumberIsRefusedWithAMessageAndNothingWritten) {
  CustomerCard c = NewCustomerCard(true);
  c.number = "   ";
  // With a name given, the blank number is the only ground left for refusing the card.
  c.name = "이름";
  EXPECT_EQ(save(c).outcome, CustomerSaveResult::Outcome::BlankNumber);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kCustomerNumberMissing);
  EXPECT_EQ(kwm.count(), 0u);
  EXPECT_EQ(events.count(), 0u);
}

// Whatever path saves a card, one that names nobody is refused before anything is written; the mobile's
// preset "01" is no number, and is stored empty when the card names someone else.
TEST_F(CustomerRules, ACardNamingNobodyIsRefusedAndAPresetMobileIsStoredEmpty) {
  // Each fill starts from a new card that already carries the preset mobile. storedMobile is
  // compared only for the cards that are saved.
  struct Case {
    const char* name;
    std::function<void(CustomerCard&)> fill;
    bool saved;
    const char* storedMobile;
  } cases[] = {
      {"nothing but the preset", [](CustomerCard&) {}, false, ""},
      {"a preset with its dash", [](CustomerCard& c) { c.mobile = "01 -"; }, false, ""},
      {"a name", [](CustomerCard& c) { c.name = "홍길동"; }, true, ""},
      {"a firm", [](CustomerCard& c) { c.info = "(주)한빛"; }, true, ""},
      {"a telephone", [](CustomerCard& c) { c.phone = "02  -555-1234"; }, true, ""},
      {"another telephone", [](CustomerCard& c) { c.phone3 = "031-777-8888"; }, true, ""},
      {"a mobile", [](CustomerCard& c) { c.mobile = "010-1234-5678"; }, true, "010-1234-5678"},
  };
  // One counter serves both tables, since a saved card adds one customer and one log row, and a
  // refused card must add neither.
  std::size_t rows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    CustomerCard card = NewCustomerCard(true);
    // A free number for each card keeps the duplicate question out of the way; after a refusal the
    // same number is simply proposed again.
    card.number = ProposeCustomerNumber(kwm).proposal;
    c.fill(card);
    const CustomerSaveResult r = save(card);
    if (!c.saved) {
      EXPECT_EQ(r.outcome, CustomerSaveResult::Outcome::NamesNobody);
      EXPECT_EQ(messages, std::vector<std::string>{dispatch::CustomerRecord::kNamesNobody});
      EXPECT_EQ(kwm.count(), rows);
      EXPECT_EQ(events.count(), rows);
      continue;
    }
    ++rows;
    ASSERT_EQ(r.outcome, CustomerSaveResult::Outcome::Saved);
    ASSERT_TRUE(kwm.go(r.recno));
    EXPECT_EQ(TrimBlanks(kwm.getString("QMM12")), c.storedMobile);
  }
}

TEST_F(CustomerRules, DuplicateNumberAsksAndNoWritesNothingYesTakesTheNext) {
  // The gap between 5 and 9 matters: answering yes must give 10, the number after the highest, and
  // not the free 6.
  add("5", "먼저");
  add("9", "나중");
  const std::uint32_t rows = kwm.count(), logRows = events.count();
  CustomerCard c = NewCustomerCard(true);
  c.number = "5";
  c.name = "새고객";
  answerYes = false;
  EXPECT_EQ(save(c).outcome, CustomerSaveResult::Outcome::Declined);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kDuplicateCustomerNumber);
  EXPECT_EQ(kwm.count(), rows);
  EXPECT_EQ(events.count(), logRows);

  // The declined card still carries number 5, so saving it again raises the same question, this
  // time answered yes.
  answerYes = true;
  ASSERT_EQ(save(c).outcome, CustomerSaveResult::Outcome::Saved);
  EXPECT_EQ(c.number, "        10");
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM01")), "새고객");
}

TEST_F(CustomerRules, RoadNameSwitchKeepsTheOtherAddress) {
  const std::uint32_t rec = add("1", "주소", "", "", "강남구 역삼동");
  kwm.go(rec);
  CustomerCard c = ReadCustomerCard(kwm);
  c.roadName = true;
  // The typed address takes the place of the current one in QMM22, and the one it replaces moves
  // to QMM82. Switching back below exchanges them again, so neither is lost.
  c.address1 = "강남대로 1";
  ASSERT_EQ(save(c, CustomerSaveKind::Existing, rec).outcome, CustomerSaveResult::Outcome::Saved);
  EXPECT_EQ(kwm.getString("QMM80"), "Y");
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM82")), "강남구 역삼동");
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM22")), "강남대로 1");
  events.last();
  EXPECT_EQ(events.getString("QMEVENT04"), "수정");

  c = ReadCustomerCard(kwm);
  c.roadName = false;
  c.address1 = "강남구 역삼동";
  save(c, CustomerSaveKind::Existing, rec);
  EXPECT_EQ(kwm.getString("QMM80"), "N");
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM82")), "강남대로 1");
  // Both saves named the record, so they rewrote the one row and appended none.
  EXPECT_EQ(kwm.count(), 1u);
}

// Two desks on one folder: desk A's card is open on customer 55 while desk B records an arrival of the
// customer's order and changes the card's note. A's save of its own change keeps both: the run figures
// belong to the arrival, the note to B. A customer B removed meanwhile is refused, naming it.
TEST_F(CustomerRules, ACardSavedOnOneDeskKeepsWhatTheOtherDeskStored) {
  const std::uint32_t rec = add("55", "홍길동", "010-1111-2222", "첫 메모");
  xb::Table m2, h2, e2;
  open(m2, h2, e2);
  kwm.go(rec);
  // Starting figures of 12 runs and 1,995,000; desk B's arrival makes them 13 and 2,095,000, which
  // A's save must not set back to the values on its card.
  kwm.edit();
  kwm.setInt("KWS07", 12);
  kwm.setInt("KWS08", 1995000);
  kwm.setString("KWS06", "2026.12.07");
  kwm.post();
  kwm.commit();
  // Desk A opens the card.
  kwm.go(rec);
  CustomerCard cardA = ReadCustomerCard(kwm);
  // Taken from the same row state as the card. Compared with it, only note1 differs on A's card,
  // which is how the save can leave alone the fields B has changed since.
  const RowAsRead readA = RowAsRead::of(kwm);
  // Desk B: the arrival (100,000) under the row's lock, and the card's 기타사항2.
  m2.refresh();
  ASSERT_TRUE(m2.go(rec));
  m2.edit();
  m2.setInt("KWS07", m2.getInt("KWS07") + 1);
  m2.setInt("KWS08", m2.getInt("KWS08") + 100000);
  m2.setString("KWS06", "2026.12.15");
  m2.setString("KWM02", "B측 메모");
  m2.post();
  m2.commit();
  // Desk A types its note and saves.
  cardA.note1 = "A측 메모";
  CustomerTables t{kwm, events, kwh};
  ASSERT_EQ(SaveCustomerCard(t, cardA, CustomerSaveKind::Existing, rec, xb::Table::kDefaultLockWait, &readA).outcome,
            CustomerSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty()) << messages[0];
  m2.refresh();
  ASSERT_TRUE(m2.go(rec));
  EXPECT_EQ(m2.getInt("KWS07"), 13);
  EXPECT_EQ(m2.getInt("KWS08"), 2095000);
  EXPECT_EQ(m2.getString("KWS06"), "2026.12.15");
  EXPECT_EQ(TrimBlanks(m2.getString("KWM01")), "A측 메모");
  EXPECT_EQ(TrimBlanks(m2.getString("KWM02")), "B측 메모");
  EXPECT_NE(m2.getString("QMM56").find("A측메모"), std::string::npos) << "the search keys follow the merged row";
  EXPECT_NE(m2.getString("QMM56").find("B측메모"), std::string::npos) << m2.getString("QMM56");

  // Removed on desk B after A read it: refused, nothing written.
  kwm.go(rec);
  CustomerCard again = ReadCustomerCard(kwm);
  const RowAsRead readAgain = RowAsRead::of(kwm);
  m2.go(rec);
  DeleteCustomer(m2, h2, e2);
  again.note1 = "또 고침";
  // The refusal comes as an exception, not as an outcome, so reaching FAIL means that the save
  // went through.
  try {
    SaveCustomerCard(t, again, CustomerSaveKind::Existing, rec, xb::Table::kDefaultLockWait, &readAgain);
    FAIL() << "saved into a removed customer";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("고객(55)"), std::string::npos) << e.what();
  }
  // The failed save must not leave the table in an open edit, which the next move or save would
  // run into.
  EXPECT_EQ(kwm.state(), xb::Table::State::Browse);
}

TEST_F(CustomerRules, DeleteRemovesTheCustomerAndOnlyItsRuns) {
  add("1", "하나");
  add("10", "열");
  addRun("1", "2024.01.01");
  addRun("10", "2024.01.02");
  addRun("1", "2024.01.03");
  addRun("10", "2024.01.04");
  kwm.setIndexOrder("QMM05");
  // DeleteCustomer works on the current row, so the customer has to be found first. Number 1
  // beside 10 shows that the runs are matched on the whole aligned number and not on its
  // beginning.
  ASSERT_TRUE(dispatch::SeekExact(kwm, "QMM05", "QMM05", "         1"));
  DeleteCustomer(kwm, kwh, events);
  EXPECT_EQ(numbersInRuns(), (std::vector<std::string>{"10", "10"}));
  EXPECT_FALSE(dispatch::SeekExact(kwm, "QMM05", "QMM05", "         1"));
  EXPECT_TRUE(dispatch::SeekExact(kwm, "QMM05", "QMM05", "        10"));
  events.last();
  EXPECT_EQ(events.getString("QMEVENT04"), "삭제");
  EXPECT_EQ(events.getString("QMEVENT05"), "         1");
}

TEST_F(CustomerRules, RunRangeHoldsOneCustomersRuns) {
  add("1", "하나");
  addRun("1", "2024.01.01");
  addRun("10", "2024.01.02");
  addRun("1", "2024.02.01");
  RangeRunsToCustomer(kwh, "         1");
  EXPECT_EQ(kwh.count(), 2u);
  // A number no run carries gives an empty range, not the whole table.
  RangeRunsToCustomer(kwh, "NULL");
  EXPECT_EQ(kwh.count(), 0u);
}

TEST_F(CustomerRules, MemberNumberCheckNamesTheHolder) {
  add("3", "회원", "010-1111-2222", "", "", "AB-77");
  kwm.setIndexOrder("QMM01");
  // The typed number is trimmed and compared without regard to case. Fields the customer lacks
  // keep their label with nothing after it.
  EXPECT_EQ(MemberNumberHolderText(kwm, " ab-77 "),
            "이미 존재하는 회원번호입니다.\r\r회원번호: AB-77\r고객번호: 3\r고객성명: 회원\r고객정보: \r"
            "전화번호: \r휴.대.폰: 010-1111-2222\r\r");
  // The beginning of a stored member number is not a match.
  EXPECT_EQ(MemberNumberHolderText(kwm, "AB-7"), "");
  EXPECT_EQ(kwm.indexOrderName(), "QMM01");
}

TEST_F(CustomerRules, DuplicateListQueryQuotesTheTypedText) {
  add("1", "따옴\"표 -고객");
  add("2", "다른고객");
  // The typed text differs from the stored name by a blank after the hyphen and must still find
  // it; its quote has to be escaped, or it would end the string inside the filter expression.
  kwm.setFilter(CustomerDuplicateListQuery("따옴\"표 - 고객"));
  EXPECT_EQ(kwm.count(), 1u);
  kwm.clearFilter();
}

TEST_F(CustomerRules, OptionsAndSortPositionsRoundTrip) {
  EXPECT_EQ(ReadRegisterOptions().goMemo, false);
  // The order of the values is goMemo, then addPic.
  WriteRegisterOptions({true, false});
  EXPECT_TRUE(ReadRegisterOptions().goMemo);
  EXPECT_FALSE(ReadRegisterOptions().addPic);
  for (int p = 1; p <= kSortPositions; ++p) EXPECT_EQ(SortPositionOfTag(SortTag(p)), p);
  EXPECT_STREQ(SortLabel(6), "휴대폰번호순");
}

// Five customers laid out for the expected counts: 2, 3 and 4 share both the 010-9999 prefix and
// 부산, only 1 has a note, 1 and 2 have member numbers, and X7 has a number that is not all digits.
class QuickSearch : public CustomerRules {
protected:
  void SetUp() override {
    CustomerRules::SetUp();
    add("1", "홍길동", "010-1234-5678", "단골", "서울 강남구", "M-1");
    add("2", "김철수", "010-9999-0000", "", "부산 해운대구", "M-2");
    add("3", "박영희", "010-9999-1111", "", "부산 동래구", "");
    add("4", "이민수", "010-9999-2222", "", "부산 남구", "");
    add("X7", "최");
  }
  QuickSearchResult run(int mode, const std::string& text, bool continuous = false, const std::string& filter = "") {
    return RunQuickSearch(kwm, {mode, text, continuous, filter});
  }
};

TEST_F(QuickSearch, ModesFindByTheirKeys) {
  using O = QuickSearchResult::Outcome;
  struct Case {
    int mode;
    const char* text;
    bool continuous;
    O outcome;
    std::uint32_t count;
  } cases[] = {
      {1, "010-1234", false, O::One, 1},     // hyphens do not matter
      {1, "010-9999", false, O::Many, 3},
      {1, "없는사람", false, O::NoMatch, 0},
      {1, "단골", false, O::NoMatch, 0},     // a note only with the continuous search
      {1, "단골", true, O::One, 1},
      {1, "강남", true, O::One, 1},          // then the address
      {1, "X7", true, O::One, 1},            // then the number, right-aligned
      {2, "단골", false, O::One, 1},
      {3, "부산 해운대", false, O::One, 1},
      {3, "부산", false, O::Many, 3},
      {5, "m-", false, O::Many, 2},
      {1, "12\"가", false, O::NoMatch, 0},  // a quote in the text is no error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QuickSearchResult r = run(c.mode, c.text, c.continuous);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.count, c.count);
    // The search leaves the table narrowed to its hits, even when there are none. The cases run
    // one after another without clearing it, so each search must also replace the narrowing of the
    // one before.
    EXPECT_EQ(kwm.count(), c.count);
  }
}

TEST_F(QuickSearch, MessagesOfEmptyNoneAndMany) {
  EXPECT_EQ(run(1, "   ").message, kSearchTextEmpty);
  EXPECT_EQ(run(1, "없음").message, kSearchNoMatch);
  EXPECT_EQ(run(1, "010-9999").message, "해당자료가 3개 존재합니다.");
  const QuickSearchResult one = run(1, "홍길동");
  ASSERT_EQ(one.outcome, QuickSearchResult::Outcome::One);
  kwm.go(one.recno);
  EXPECT_EQ(TrimBlanks(kwm.getString("QMM01")), "홍길동");
  // The search by number has its own message when nobody holds the number.
  EXPECT_EQ(run(4, "77").message, kSearchNumberMissing);
}

TEST_F(QuickSearch, EveryModeStaysInsideTheCallersFilter) {
  // The comparison matches on the beginning of the address key, so all three 부산 customers pass
  // although their keys go on with the district.
  const std::string filter = "QMM66 = " + xb::quote("부산");  // 부산 customers only
  for (int mode = 1; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    // Each text would find customer 1, who lives in 서울, so any hit means that the mode looked
    // outside the filter. The continuous search is on so that the fallback steps of mode 1 are
    // held to it as well.
    const char* text = mode == 4 ? "1" : mode == 5 ? "M-1" : mode == 2 ? "단골" : mode == 3 ? "서울" : "홍길동";
    const QuickSearchResult r = run(mode, text, true, filter);
    EXPECT_EQ(r.recno, 0u);
    EXPECT_EQ(r.count, 0u);
    // The search puts its own condition on the table, so the caller's filter has to be restored
    // before the three customers show again.
    RestoreCallerFilter(kwm, filter);
    EXPECT_EQ(kwm.filter(), filter);
    EXPECT_EQ(kwm.count(), 3u);
  }
  // Inside the filter the search still finds.
  EXPECT_EQ(run(4, "2", false, filter).outcome, QuickSearchResult::Outcome::One);
}

TEST_F(CustomerRules, TwoProcessesSavingNewCustomersStoreDistinctNumbers) {
  // Each process opens its own tables instead of using the parent's handles. A save that fails
  // ends the loop with false, which the parent sees as a nonzero exit code.
  auto saveMany = [this] {
    xb::Table m, h, e;
    open(m, h, e);
    CustomerTables t{m, e, h};
    for (int i = 0; i < 100; ++i) {
      CustomerCard c = NewCustomerCard(true);
      c.name = "동시";
      // Proposed before the save takes its lock, so the other process may store the same number
      // first; the save then has to notice it and move on.
      c.number = ProposeCustomerNumber(m).proposal;
      // A number taken meanwhile by the other process is answered yes: the next free one is used.
      if (SaveCustomerCard(t, c, CustomerSaveKind::New).outcome != CustomerSaveResult::Outcome::Saved) return false;
    }
    return true;
  };
  // Set before spawning, because the children work on their own copy of the fixture and would not
  // see a later change.
  answerYes = true;
  const pid_t a = spawn(saveMany), b = spawn(saveMany);
  EXPECT_EQ(exitCode(a), 0);
  EXPECT_EQ(exitCode(b), 0);
  // The parent's table was open before the children wrote, so it has to be refreshed to see their
  // rows.
  kwm.refresh();
  std::set<std::string> numbers;
  for (kwm.first(); !kwm.eof(); kwm.next()) numbers.insert(kwm.getString("QMM05"));
  EXPECT_EQ(kwm.count(), 200u);
  // Two times 100 rows and as many different numbers: a number given out twice would make the set
  // smaller than the row count.
  EXPECT_EQ(numbers.size(), 200u);
}

}  // namespace
