// Changing unique numbers: the checks of a new number, the single change, and renumbering runs that stop
// at a duplicate, at the end, at the start record, on request, or on a record that cannot be locked.
#include "base/renumbering.h"
#include "partner_rows.h"
#include "xbase/Error.h"

#include <chrono>
#include <stdexcept>

namespace {

// A progress window that asks to stop at a given step (0: never) and counts what it was told.
class ScriptedProgress : public RenumberProgress {
public:
  explicit ScriptedProgress(int stopAtStep = 0) : stopAt_(stopAtStep) {}
  void start(const std::string& t, int position, int maximum) override {
    title = t;
    startPosition = position;
    max = maximum;
  }
  void advance() override { ++steps; }
  // The run must call advance before asking, because the answer depends on the steps counted so
  // far. start does not reset them, so an object used for two runs goes on counting.
  bool stopRequested() override { return stopAt_ != 0 && steps >= stopAt_; }
  void hide() override { hidden = true; }
  void letEventsThrough() override { ++pumps; }

  std::string title;
  int startPosition = 0, max = 0, steps = 0, pumps = 0;
  bool hidden = false;

private:
  int stopAt_;
};

const char* const kCompleted =
    "작업을 완료하였습니다.\r\r초기자료위치와 다음자료위치가 동일하면 자료의 마지막으로\r"
    "인식하여 작업을 중단합니다.\r마지막까지 작업이 정상적으로 완료되지않은 경우에\r"
    "중단된 위치 다음부터 작업을 다시 시도하십시오.";
const char* const kEndOfData = "작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다.";
const char* const kDuplicate =
    "작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r"
    "중단위치에서 관리번호를 다시 부여하여 작업을 진행하면 됩니다";

class RenumberingTest : public PartnerRowsFixture {
protected:
  // The result points to the fixture's tables and captures this, so it is usable only within the
  // test. The extra field and the detail callback stay unset; a test that needs them adds them.
  TLibProcChange change() {
    TLibProcChange p;
    p.Table = &partners;
    p.EventTable = &events;
    p.KeyField = "QMM05";
    p.OnChange = [this](const std::string& o, const std::string& n) { changes.push_back(o + ">" + n); };
    return p;
  }
  std::vector<std::string> changes;
  using V = std::vector<std::string>;
};

}  // namespace

// Surrounding blanks are dropped before the number is padded on the left. Right alignment makes
// text order agree with numeric order: with leading blanks, 2 sorts before 10.
TEST(UniqueNumbers, TypedNumbersAreRightAlignedToTen) {
  EXPECT_EQ(UniqueNoText("  12 "), "        12");
  EXPECT_EQ(UniqueNoText(""), "          ");
  EXPECT_EQ(UniqueNoText("1234567890"), "1234567890");
}

TEST_F(RenumberingTest, NewNumbersThatAreBlankOrInUseAreRefused) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  const struct {
    const char* typed;
    NewNumberCheck expected;
  } cases[] = {
      {"   ", NewNumberCheck::Blank}, {"2", NewNumberCheck::Exists}, {" 1 ", NewNumberCheck::Exists},
      {"4", NewNumberCheck::Ok},      {"20", NewNumberCheck::Ok},
  };
  // The check needs the number order to look the value up. Starting in name order on the second
  // record shows whether both order and position are restored.
  partners.setIndexOrder("QMM01");
  ASSERT_TRUE(partners.seek("나"));
  for (const auto& c : cases) {
    EXPECT_EQ(CheckNewUniqueNo(partners, "QMM05", c.typed), c.expected) << c.typed;
    EXPECT_EQ(partners.indexOrderName(), "QMM01") << "the order is given back";
    EXPECT_EQ(partners.getString("QMM01"), "나") << "and so is the record";
  }
}

TEST_F(RenumberingTest, ANumberHeldByARecordOutsideTheFilterStillCounts) {
  addPartners({{"1", "가"}, {"2", "나"}});
  partners.setFilter("QMM01 = \"가\"");
  partners.first();
  // The lookup must not be limited by the filter, or a number held by a hidden record would be
  // given out twice.
  EXPECT_EQ(CheckNewUniqueNo(partners, "QMM05", "2"), NewNumberCheck::Exists);
  EXPECT_EQ(partners.filter(), "QMM01 = \"가\"");
}

TEST_F(RenumberingTest, ADeletedRecordsNumberIsFree) {
  addPartners({{"1", "가"}, {"2", "나"}});
  ASSERT_TRUE(seekNumber("2"));
  partners.remove();
  partners.commit();
  // Unlike marks, where a deleted record still counts, its number may be used again at once.
  EXPECT_EQ(CheckNewUniqueNo(partners, "QMM05", "2"), NewNumberCheck::Ok);
}

TEST_F(RenumberingTest, SingleChangeLogsWritesMovesOnAndCallsBack) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  ASSERT_TRUE(seekNumber("1"));
  const std::uint32_t one = partners.recNo();
  ASSERT_TRUE(seekNumber("2"));
  const std::uint32_t two = partners.recNo();
  TLibProcChange p = change();
  // The arguments are the record to change, its old number and extra value, the new number and
  // extra value, and the record to show afterwards. Empty extra values go with an unset
  // ExtraField.
  ApplyUniqueNoChange(p, one, UniqueNoText("1"), "", UniqueNoText("7"), "", two);
  EXPECT_EQ(partners.recNo(), two);
  EXPECT_EQ(numbers(), (V{"2", "3", "7"}));
  EXPECT_EQ(logRows(), V{"ONE 변경 1>7"});
  // The callback receives the numbers padded to ten characters; logRows trims what it reads from
  // the log.
  EXPECT_EQ(changes, V{"         1>         7"});
}

TEST_F(RenumberingTest, SingleChangeWithAnExtraFieldReportsTheDetail) {
  addPartners({{"1", "가나상사"}, {"2", "다라물류"}});
  partners.first();
  TLibProcChange p = change();
  p.ExtraField = "QMM01";
  std::string detail;
  // The arguments run from the old number and old extra value, through the written flag, to the
  // new extra value and then the new number, so the last two are in reverse order.
  p.OnChangeDetail = [&](const std::string& o, const std::string& oe, bool written, const std::string& ne,
                         const std::string& n) {
    detail = o + "|" + oe + "|" + (written ? "Y" : "N") + "|" + ne + "|" + n;
  };
  ApplyUniqueNoChange(p, partners.recNo(), UniqueNoText("1"), "가나상사", UniqueNoText("5"), "가나물류", 0);
  EXPECT_EQ(detail, "         1|가나상사|Y|가나물류|         5");
  EXPECT_TRUE(changes.empty()) << "OnChange is not called when the detail callback is set";
  ASSERT_TRUE(seekNumber("5"));
  EXPECT_EQ(partners.getString("QMM01"), "가나물류");
}

TEST_F(RenumberingTest, RunNumbersRecordsInOrderAndStopsAtTheStartRecord) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  partners.first();
  TLibProcChange p = change();
  ScriptedProgress progress;
  // The next record has to be found before each write, since the new number moves the record
  // within this order. After 1 becomes 10 and 2 becomes 11, the record following 3 is 10, the
  // start record, and the run is complete.
  EXPECT_EQ(RenumberFrom(p, "10", progress), RenumberOutcome::Completed);
  EXPECT_EQ(numbers(), (V{"10", "11", "12"}));
  // The run logs one ALL row for its first change before any record is touched, then a ONE row for
  // each record.
  EXPECT_EQ(logRows(), (V{"ALL 자동 1>10", "ONE 변경 1>10", "ONE 변경 2>11", "ONE 변경 3>12"}));
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(messages, V{kCompleted});
  EXPECT_EQ(progress.title, "관리번호 자동변경");
  EXPECT_EQ(progress.startPosition, 1);
  EXPECT_EQ(progress.max, 3);
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(progress.pumps, 3);
  EXPECT_TRUE(progress.hidden);
}

TEST_F(RenumberingTest, RunOnTheLastRecordChangesItAndStopsAtTheEnd) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  // In name order a new number does not move the record. The last one has no successor, so the run
  // ends at the end of the data instead of returning to its start.
  partners.setIndexOrder("QMM01");
  partners.last();
  TLibProcChange p = change();
  ScriptedProgress progress;
  EXPECT_EQ(RenumberFrom(p, "A-0009", progress), RenumberOutcome::EndOfData);
  partners.setIndexOrder("QMM05");
  EXPECT_EQ(numbers(), (V{"1", "2", "A-0009"}));
  EXPECT_EQ(messages, V{kEndOfData});
}

TEST_F(RenumberingTest, RunFollowsTheChosenOrderAndCountsCodesUp) {
  addPartners({{"1", "다"}, {"2", "가"}, {"3", "나"}});
  partners.setIndexOrder("QMM01");
  partners.first();
  TLibProcChange p = change();
  ScriptedProgress progress;
  // The name order visits the records numbered 2, 3 and 1. Only the digits at the end count up,
  // with carry, so A-0009 is followed by A-0010.
  EXPECT_EQ(RenumberFrom(p, "A-0009", progress), RenumberOutcome::EndOfData);
  EXPECT_EQ(logRows(), (V{"ALL 자동 2>A-0009", "ONE 변경 2>A-0009", "ONE 변경 3>A-0010", "ONE 변경 1>A-0011"}));
}

TEST_F(RenumberingTest, ADuplicateStopsTheRunBeforeThatRecordIsTouched) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}, {"21", "라"}});
  partners.first();
  TLibProcChange p = change();
  ScriptedProgress progress;
  // Record 1 becomes 20, then record 2 should get 21, which the fourth record holds. The check
  // comes before the write and the log entry, so record 2 keeps its number.
  EXPECT_EQ(RenumberFrom(p, "20", progress), RenumberOutcome::Duplicate);
  EXPECT_EQ(numbers(), (V{"2", "3", "20", "21"}));
  EXPECT_EQ(logRows(), (V{"ALL 자동 1>20", "ONE 변경 1>20"}));
  EXPECT_EQ(messages, V{kDuplicate});
  // The run starts again where it stopped.
  messages.clear();
  ASSERT_TRUE(seekNumber("2"));
  // Starting at 2, the run passes through 3, 20 and 21 as 30 to 33. The next record is then the
  // start record, so it completes.
  EXPECT_EQ(RenumberFrom(p, "30", progress), RenumberOutcome::Completed);
}

TEST_F(RenumberingTest, StoppingLeavesTheRestUntouched) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  partners.first();
  TLibProcChange p = change();
  // Progress advances before the stop question, and the question comes before the change. At step
  // 2 the second record has been counted but not yet altered.
  ScriptedProgress progress(2);
  EXPECT_EQ(RenumberFrom(p, "10", progress), RenumberOutcome::Stopped);
  EXPECT_EQ(numbers(), (V{"2", "3", "10"}));
  EXPECT_EQ(logRows(), (V{"ALL 자동 1>10", "ONE 변경 1>10"}));
  EXPECT_EQ(messages, V{"사용자가 작업을 중단시켰습니다."});
  EXPECT_TRUE(progress.hidden);
}

TEST_F(RenumberingTest, ARecordThatCannotBeLockedStopsTheRunWithoutAHalfChange) {
  addPartners({{"1", "가"}, {"2", "나"}, {"3", "다"}});
  // Another workstation is editing record 2.
  xb::Table other;
  OpenPartnerTable(dir.path(), other, false);
  other.setIndexOrder("QMM05");
  ASSERT_TRUE(other.seek(UniqueNoText("2")));
  // Going into edit takes the lock on record 2 and holds it until cancel below.
  other.edit();

  // A short wait keeps the test quick; the lock is not released during the run, so waiting longer
  // would not help.
  partners.setLockWait(std::chrono::milliseconds(50));
  partners.first();
  TLibProcChange p = change();
  ScriptedProgress progress;
  // A lock failure leaves as an exception, not as an outcome value.
  EXPECT_THROW(RenumberFrom(p, "10", progress), xb::Error);
  other.cancel();
  other.close();

  // The failed edit must not leave the table in edit state. Record 1 keeps its finished change,
  // while record 2 has neither a new number nor a log row, so the lock has to be won before the
  // log is written.
  EXPECT_EQ(partners.state(), xb::Table::State::Browse);
  EXPECT_EQ(numbers(), (V{"2", "3", "10"}));
  EXPECT_EQ(logRows(), (V{"ALL 자동 1>10", "ONE 변경 1>10"})) << "no log row for the record left as it was";
  EXPECT_EQ(changes, V{"         1>        10"});
}
