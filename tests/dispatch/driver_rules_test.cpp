// The driver register's rules without windows: numbering, saving with the duplicate-number question and
// the leave state, deleting, the picker's filters and the SMS request.
#include "dispatch/DriverRules.h"

#include <gtest/gtest.h>

#include <map>

#include "base/openers.h"
#include "base/text.h"
#include "dispatch/DispatchTables.h"
#include "support/ChildRace.h"
#include "support/DataFolderFixture.h"
#include "support/DriverBuilder.h"
#include "xbase/Table.h"

using namespace dispatch;

namespace {

std::string removeDashes(std::string s) {
  std::erase_if(s, [](char c) { return c == '-' || c == ' '; });
  return s;
}

class DriverRules : public DataFolderFixture {
protected:
  void SetUp() override {
    registerTables();
    DataFolderFixture::SetUp();
    OpenHBDriverTable(dir.path(), kwn, true);
    kwn.setIndexOrder("KWN01");
  }
  // A stored driver, written directly as another workstation or the demo would.
  std::uint32_t add(const std::string& number, const std::string& name, const std::string& state = "",
                    const std::string& mobile = "") {
    return DriverBuilder(number, name).status(state).mobile(mobile).addTo(kwn);
  }
  DriverCard card(const std::string& number, const std::string& name) {
    DriverCard c = NewDriverCard();
    c.number = number;
    c.name = name;
    return c;
  }
  std::vector<std::string> names(const std::string& filter) {
    kwn.setFilter(filter);
    std::vector<std::string> out;
    for (kwn.first(); !kwn.eof(); kwn.next()) out.push_back(TrimBlanks(kwn.getString("KWN03")));
    kwn.clearFilter();
    return out;
  }
  // The row as a card shows it, read just now; kept for the save that follows.
  const RowAsRead* readOf(std::uint32_t rec) {
    EXPECT_TRUE(kwn.go(rec));
    read_ = RowAsRead::of(kwn);
    return &read_;
  }
  RowAsRead read_;
  xb::Table kwn;
};

TEST_F(DriverRules, NextNumberFollowsTheHighestStoredNumber) {
  struct Case {
    std::vector<const char*> stored;
    const char* next;
  } cases[] = {
      {{}, "         1"},
      {{"99"}, "       100"},
      {{"7", "10", "3"}, "        11"},
  };
  for (const auto& c : cases) {
    while (kwn.first(), kwn.recNo() != 0) DeleteCurrentDriver(kwn);
    for (const char* n : c.stored) add(n, "기사");
    kwn.setIndexOrder("KWN03");
    kwn.first();
    const std::uint32_t here = kwn.recNo();
    EXPECT_EQ(NextDriverNumber(kwn), c.next);
    // The caller's order and row are where they were.
    EXPECT_EQ(kwn.indexOrderName(), "KWN03");
    EXPECT_EQ(kwn.recNo(), here);
    kwn.setIndexOrder("KWN01");
  }
}

TEST_F(DriverRules, NumbersCountDriversThePickersFilterHides) {
  add("1", "일번");
  add("2", "이번", "휴가");
  kwn.setFilter(DriverPickerFilter(""));
  kwn.first();
  const std::uint32_t here = kwn.recNo();
  EXPECT_EQ(NextDriverNumber(kwn), "         3");
  DriverCard c = card("2", "새기사");
  answerYes = false;
  EXPECT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Dialog).outcome,
            DriverSaveResult::Outcome::Declined);
  EXPECT_EQ(kwn.filter(), DriverPickerFilter(""));
  EXPECT_EQ(kwn.recNo(), here);
}

TEST_F(DriverRules, TypedNumberIsStoredRightAlignedAndSortsNumerically) {
  add("10", "열번");
  DriverCard c = card("7", "칠번");
  ASSERT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Card).outcome, DriverSaveResult::Outcome::Saved);
  EXPECT_EQ(c.number, "         7");
  kwn.setIndexOrder("KWN01");
  kwn.first();
  EXPECT_EQ(kwn.getString("KWN01"), "         7");
  EXPECT_EQ(kwn.getString("KWN65"), "7칠번,,01,");
  kwn.next();
  EXPECT_EQ(kwn.getString("KWN01"), "        10");
}

TEST_F(DriverRules, DuplicateNumberOnANewCardAsksAndYesTakesTheNextAfterTheHighest) {
  add("5", "오번");
  add("20", "이십번");
  DriverCard c = card("5", "새기사");
  answerYes = true;
  const DriverSaveResult r = SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Card);
  ASSERT_EQ(r.outcome, DriverSaveResult::Outcome::Saved);
  EXPECT_EQ(messages, std::vector<std::string>{kDuplicateDriverNumber});
  EXPECT_EQ(c.number, "        21");  // after the highest, not after the typed 5
  ASSERT_TRUE(kwn.go(r.recno));
  EXPECT_EQ(kwn.getString("KWN01"), "        21");
}

TEST_F(DriverRules, DuplicateNumberAnsweredNoWritesNothing) {
  add("5", "오번");
  const std::uint32_t before = kwn.count();
  DriverCard c = card("5", "새기사");
  answerYes = false;
  EXPECT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Card).outcome,
            DriverSaveResult::Outcome::Declined);
  EXPECT_EQ(kwn.count(), before);
  EXPECT_EQ(c.number, "         5");
}

TEST_F(DriverRules, AChangedNumberHeldByAnotherDriverGetsTheSameQuestion) {
  add("5", "오번");
  const std::uint32_t own = add("6", "육번");
  ASSERT_TRUE(kwn.go(own));
  DriverCard c = ReadDriverCard(kwn);
  // Keeping its own number asks nothing.
  EXPECT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, own, readOf(own)).outcome,
            DriverSaveResult::Outcome::Saved);
  EXPECT_TRUE(messages.empty());
  c.number = "5";
  answerYes = false;
  EXPECT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, own, readOf(own)).outcome,
            DriverSaveResult::Outcome::Declined);
  ASSERT_TRUE(kwn.go(own));
  EXPECT_EQ(kwn.getString("KWN01"), "         6");
  answerYes = true;
  ASSERT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, own, readOf(own)).outcome,
            DriverSaveResult::Outcome::Saved);
  ASSERT_TRUE(kwn.go(own));
  EXPECT_EQ(kwn.getString("KWN01"), "         7");
  EXPECT_EQ(kwn.count(), 2u);
}

// The state is the runs' (대기 after an arrival, blank on a run) but for leave: a card saved with the leave
// box as it was keeps a waiting driver waiting; the box takes him on leave and off it again.
TEST_F(DriverRules, LeaveBoxWritesHolidayOrEmptyAndTheDialogLeavesItAlone) {
  const std::uint32_t waiting = add("1", "대기중", "대기");
  ASSERT_TRUE(kwn.go(waiting));
  DriverCard c = ReadDriverCard(kwn);
  EXPECT_FALSE(c.onLeave);
  // The add dialog (no leave field) keeps the state as it was; so does the card whose leave box is untouched.
  SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Dialog, waiting, readOf(waiting));
  ASSERT_TRUE(kwn.go(waiting));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
  c.tonnage = "5.5";
  SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, waiting, readOf(waiting));
  ASSERT_TRUE(kwn.go(waiting));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "대기");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN08")), "5.5");
  c.onLeave = true;
  c.memo = "월요일 휴무\r\n야간 불가";
  SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, waiting, readOf(waiting));
  ASSERT_TRUE(kwn.go(waiting));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "휴가");
  EXPECT_EQ(kwn.getMemo("KWN88"), "월요일 휴무\r\n야간 불가");
  // A driver on leave is offered by no search.
  EXPECT_TRUE(names(DriverPickerFilter("")).empty());
  EXPECT_TRUE(names(DriverPickerFilter("대기중")).empty());
  c.onLeave = false;
  SaveDriverCard(kwn, c, DriverSaveKind::Existing, DriverFields::Card, waiting, readOf(waiting));
  ASSERT_TRUE(kwn.go(waiting));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN10")), "");
}

// Two desks on one folder: both show driver 30's card; desk B changes the tonnage and an arrival counts the
// driver's day; desk A then saves the mobile. B's tonnage and the day's figures stay; a tonnage changed on both
// desks is asked about; a driver removed meanwhile is refused, naming the driver.
TEST_F(DriverRules, ACardSavedOnOneDeskKeepsWhatTheOtherDeskStored) {
  const std::uint32_t rec = add("30", "김기사", "", "010-1234-5678");
  xb::Table other;
  OpenHBDriverTable(dir.path(), other, true);
  auto stored = [&] {
    other.refresh();
    EXPECT_TRUE(other.go(rec));
    return other.getString("KWN08");
  };
  for (const bool bothChangeTheTonnage : {false, true}) {
    SCOPED_TRACE(bothChangeTheTonnage);
    messages.clear();
    ASSERT_TRUE(kwn.go(rec));
    DriverCard a = ReadDriverCard(kwn);
    const RowAsRead readA = RowAsRead::of(kwn);
    // Desk B's card and the arrival's day figures, each under the row's lock.
    stored();
    DriverCard b = ReadDriverCard(other);
    const RowAsRead readB = RowAsRead::of(other);
    b.tonnage = bothChangeTheTonnage ? "11" : "5";
    ASSERT_EQ(SaveDriverCard(other, b, DriverSaveKind::Existing, DriverFields::Card, rec, &readB).outcome,
              DriverSaveResult::Outcome::Saved);
    ASSERT_TRUE(other.go(rec));
    other.edit();
    other.setInt("KWN11", other.getInt("KWN11") + 1);
    other.setInt("KWN12", other.getInt("KWN12") + 45000);
    other.post();
    other.commit();

    a.mobile = "010-9999-0000";
    if (bothChangeTheTonnage) a.tonnage = "2.5";
    ASSERT_EQ(SaveDriverCard(kwn, a, DriverSaveKind::Existing, DriverFields::Card, rec, &readA).outcome,
              DriverSaveResult::Outcome::Saved);
    EXPECT_EQ(TrimBlanks(stored()), bothChangeTheTonnage ? "11" : "5") << "answered no";
    EXPECT_EQ(TrimBlanks(other.getString("KWN06")), "010-9999-0000");
    EXPECT_EQ(other.getInt("KWN11"), bothChangeTheTonnage ? 2 : 1);
    EXPECT_EQ(other.getInt("KWN12"), bothChangeTheTonnage ? 90000 : 45000);
    if (bothChangeTheTonnage) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("기사님(김기사)"), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find("톤    수 : 11 → 2.5"), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
  }
  ASSERT_TRUE(kwn.go(rec));
  DriverCard a = ReadDriverCard(kwn);
  const RowAsRead readA = RowAsRead::of(kwn);
  ASSERT_TRUE(other.go(rec));
  DeleteCurrentDriver(other);
  a.plate = "서울 12가 3456";
  EXPECT_THROW(
      {
        try {
          SaveDriverCard(kwn, a, DriverSaveKind::Existing, DriverFields::Card, rec, &readA);
        } catch (const RowGoneError& e) {
          EXPECT_NE(std::string(e.what()).find("기사님(김기사)"), std::string::npos) << e.what();
          throw;
        }
      },
      RowGoneError);
}

TEST_F(DriverRules, BlankNameIsRefusedAndNothingIsAppended) {
  DriverCard c = card("", "  ");
  EXPECT_EQ(SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Card).outcome,
            DriverSaveResult::Outcome::BlankName);
  EXPECT_EQ(messages, std::vector<std::string>{kDriverNameMissing});
  EXPECT_EQ(kwn.count(), 0u);
}

TEST_F(DriverRules, AFailedWriteLeavesNoBlankRow) {
  add("1", "일번");
  DriverCard c = card("2", "이번");
  c.garage = "\xF0\x9F\x9A\x9A";  // a truck emoji has no form in the code page
  EXPECT_ANY_THROW(SaveDriverCard(kwn, c, DriverSaveKind::New, DriverFields::Card));
  EXPECT_EQ(kwn.count(), 1u);
}

TEST_F(DriverRules, PickerFiltersQuoteTheTextAndSkipDriversOnLeave) {
  add("1", "김철수", "", "010-1111-2222");
  add("2", "김영희", "휴가", "010-3333-4444");
  add("3", "박민수", "대기", "010-5555-6666");
  struct Case {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"", {"김철수", "박민수"}},
      {" 김 ", {"김철수"}},
      {"01055556666", {"박민수"}},
      {"010-5555-6666", {}},  // the key holds no "-"
      {"12\"가", {}},
      {"'\"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(DriverPickerFilter(c.text)), c.found) << c.text;
}

TEST_F(DriverRules, DeleteAsksWithNumberAndNameAndRemovesTheRow) {
  add("7", "홍길동");
  kwn.first();
  EXPECT_EQ(DeleteDriverQuestion(kwn, "기 사 님: "),
            "관리번호: 7\r기 사 님: 홍길동              \r\r확실히 삭제하겠습니까?");
  DeleteCurrentDriver(kwn);
  EXPECT_EQ(kwn.count(), 0u);
}

TEST_F(DriverRules, SmsRequestNamesTheCurrentDriverWithoutText) {
  add("7", "홍길동", "", "010-1234-5678");
  kwn.first();
  const TxSMS r = DriverSmsRequest(kwn);
  EXPECT_EQ(r.mode, "P");
  EXPECT_EQ(r.dataSet, &kwn);
  EXPECT_EQ(TrimBlanks(r.recipient1.name), "홍길동");
  EXPECT_EQ(TrimBlanks(r.recipient1.phone), "010-1234-5678");
  EXPECT_TRUE(r.recipient1.text.empty());
}

TEST_F(DriverRules, ImportRowsAreEmptyExistingOrWritten) {
  add("7", "홍길동", "", "010-1111-2222");
  using P = DriverImportPolicy;
  struct Case {
    std::vector<std::string> cells;
    P policy;
    const char* answer;
  } cases[] = {
      {{"  ", "2024.01.01", "무번호"}, P::Skip, "E"},
      {{"7", "2024.01.01", "덮어쓰기"}, P::Skip, "D"},
      {{"7", "2024.01.01", "덮어쓰기"}, P::Init, "D"},
      {{"8", "2024.02.03", " 새 기사 ", "", "서울12가3456", "수원", "카고", "2.5", "0212345678", "01033334444",
        "123-456", "경기 수원시", "1-2", "첫줄\n둘째줄"},
       P::Skip, "N"},
      {{"7", "2024.01.01", "덮어쓰기", "", "", "", "", "", "", "010-5555-6666"}, P::Over, "N"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportDriverRow(kwn, c.cells, c.policy), c.answer) << c.cells[2];
  EXPECT_EQ(kwn.count(), 2u);
  kwn.setIndexOrder("KWN01");
  ASSERT_TRUE(kwn.seek(RightAlignNumber("8")));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN03")), "새 기사");
  EXPECT_EQ(kwn.getMemo("KWN88"), "첫줄\r\n둘째줄");
  EXPECT_EQ(kwn.getString("KWN65"), "8새기사," + removeDashes(FormatPhoneNo("0212345678")) + "," +
                                        removeDashes(FormatPhoneNo("01033334444")) + ",서울12가3456");
  ASSERT_TRUE(kwn.seek(RightAlignNumber("7")));
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN03")), "덮어쓰기");
  EXPECT_EQ(TrimBlanks(kwn.getString("KWN06")), "010-5555-6666");
}

// Workstations saving new drivers at once, each under the number its card proposed when it opened (which
// another may be taking meanwhile), and two more killed wherever a save stands: no number is stored twice,
// and every driver the finished workstations saved is there.
TEST_F(DriverRules, WorkstationsSavingAtOnceNeverStoreANumberTwice) {
  constexpr int kSavers = 4, kKilled = 2, kDrivers = 25;
  answerYes = true;
  const auto codes = raceChildren(kSavers, kKilled, [&](int who, bool endless) {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    for (int i = 0; endless || i < kDrivers; ++i) {
      t.refresh();
      const std::string name = (endless ? "중단" : "완료") + std::to_string(who) + "-" + std::to_string(i);
      DriverCard next = card(NextDriverNumber(t), name);
      if (SaveDriverCard(t, next, DriverSaveKind::New, DriverFields::Dialog).outcome != DriverSaveResult::Outcome::Saved)
        return false;
    }
    return true;
  });
  EXPECT_EQ(codes, raceFinished(kSavers, kKilled));

  kwn.refresh();
  std::map<std::string, int> holders;
  int finished = 0;
  kwn.setIndexOrder(0);
  for (kwn.first(); !kwn.eof(); kwn.next()) {
    ++holders[kwn.getString("KWN01")];
    if (TrimBlanks(kwn.getString("KWN03")).starts_with("완료")) ++finished;
  }
  EXPECT_EQ(finished, kSavers * kDrivers);
  for (const auto& [number, rows] : holders) EXPECT_EQ(rows, 1) << "number " << number;
}

// Four imports of one sheet under "skip" at once, and one more killed wherever it stands: each driver is
// stored once.
TEST_F(DriverRules, SimultaneousImportsStoreEachDriverOnce) {
  constexpr int kImports = 4, kKilled = 1, kDrivers = 40;
  const auto codes = raceChildren(kImports, kKilled, [&](int, bool endless) {
    xb::Table t;
    OpenHBDriverTable(dir.path(), t, false);
    do {
      for (int i = 1; i <= kDrivers; ++i)
        if (ImportDriverRow(t, {std::to_string(i), "2024.01.01", "기사"}, DriverImportPolicy::Skip) == "E")
          return false;
    } while (endless);
    return true;
  });
  EXPECT_EQ(codes, raceFinished(kImports, kKilled));

  kwn.refresh();
  std::map<std::string, int> rows;
  kwn.setIndexOrder(0);
  for (kwn.first(); !kwn.eof(); kwn.next()) ++rows[TrimBlanks(kwn.getString("KWN01"))];
  EXPECT_EQ(rows.size(), std::size_t(kDrivers));
  for (const auto& [number, n] : rows) EXPECT_EQ(n, 1) << number;
}

}  // namespace
