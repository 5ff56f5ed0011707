// The day planner's rules over a planner year: creating the year, adding and deleting days, slot order,
// the memo and its summary, the monthly event and the lunar recomputation.
#include "PlannerFixture.h"

#include "base/textwidth.h"

#include <filesystem>

using namespace books;

namespace {

// The tests share one open planner table, and most of the functions under test act on its current
// record: AddPlannerDay leaves the table on the day it added or found, and SaveSlots, SaveMemo and
// DeletePlannerDay then work there. Moving the table between those calls changes which day is
// written. days() gives the stored days keyed by date.
class DayPlanner : public PlannerFixture {};

TEST_F(DayPlanner, TheYearIsCreatedOnFirstUseWithItsSixtyFiveFieldsAndDateTag) {
  // Without this check a file left in the folder beforehand would make the creation test pass for
  // nothing.
  ASSERT_FALSE(std::filesystem::exists(dir.path() / "TIME" / "QM2024.DBF"));
  openYear(2024);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "TIME" / "QM2024.DBF"));
  // One more than the 64 columns offered for export.
  EXPECT_EQ(planner.fieldCount(), 65);
  EXPECT_EQ(planner.indexOrderName(), "DATE");
}

TEST_F(DayPlanner, AddingADayPadsItStoresItsLunarDateAndNeverAddsItTwice) {
  openYear(2024);
  // Month and day arrive unpadded and are stored as two digits each, which is why "03" and "05"
  // below find the same day.
  AddDayResult r = AddPlannerDay(planner, 2024, "3", "5");
  EXPECT_EQ(r.kind, AddDayResult::Kind::Added);
  EXPECT_EQ(planner.getString("DATE"), "2024.03.05");
  EXPECT_EQ(planner.getString("LUNAR"), "2024.01.25");
  EXPECT_EQ(PlannerDayRecord::read(planner).daySlots[0].time, kEmptySlotTime);

  // Adding another day moves the table off March 5, so the later date check proves that the
  // Existing result moved it back.
  AddPlannerDay(planner, 2024, "1", "1");
  r = AddPlannerDay(planner, 2024, "03", "05");
  EXPECT_EQ(r.kind, AddDayResult::Kind::Existing);
  EXPECT_EQ(planner.getString("DATE"), "2024.03.05");  // the grid stands on it
  EXPECT_EQ(days().size(), 2u);
}

TEST_F(DayPlanner, AnImpossibleDayIsRefusedAndWritesNothing) {
  openYear(2024);
  // In turn: a day February lacks, a month past 12, a blank month, a day that is not a number, and
  // month zero.
  for (auto [m, d] : {std::pair{"02", "30"}, {"13", "40"}, {"", "5"}, {"2", "x"}, {"0", "1"}}) {
    const AddDayResult r = AddPlannerDay(planner, 2024, m, d);
    EXPECT_EQ(r.kind, AddDayResult::Kind::Refused) << m << "." << d;
    EXPECT_FALSE(r.message.empty());
  }
  // 2023 is not a leap year, so its February ends on the 28th.
  EXPECT_EQ(AddPlannerDay(planner, 2023, "2", "29").kind, AddDayResult::Kind::Refused);
  EXPECT_TRUE(days().empty());
}

TEST_F(DayPlanner, DeletingRemovesTheCurrentDayAndAnEmptyYearHasNothingToDelete) {
  openYear(2024);
  EXPECT_FALSE(DeletePlannerDay(planner));
  AddPlannerDay(planner, 2024, "3", "5");
  AddPlannerDay(planner, 2024, "4", "1");
  // The seek goes back to the day added first, showing that deletion follows the current record
  // and not the latest addition.
  planner.seek("2024.03.05");
  EXPECT_TRUE(DeletePlannerDay(planner));
  const auto all = days();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all.count("2024.04.01"));
}

struct SlotCase {
  // GoogleTest uses this as the test's name suffix, so it may hold only letters, digits and
  // underscores and must differ between cases.
  const char* name;
  std::vector<std::string> times;     // slot times as on screen, from slot 1
  // Lists the filled slots only; the test requires every slot after them to be empty.
  std::vector<std::string> expected;  // after ordering, from slot 1
};

class SlotOrder : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotOrder, FilledSlotsComeByTimeAndEmptyOnesAfter) {
  std::array<PlannerSlot, kSlotCount> daySlots;
  for (auto& s : daySlots) s.time = std::string(kEmptySlotTime);
  const SlotCase& c = GetParam();
  // Each text carries its own time, so a sort that moved times without their texts would be
  // caught.
  for (std::size_t i = 0; i < c.times.size(); ++i) daySlots[i] = {c.times[i], "text " + c.times[i]};
  OrderSlots(daySlots);
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(daySlots[i].time, c.expected[i]) << "slot " << i + 1;
    if (!IsEmptySlotTime(c.expected[i])) {
      EXPECT_EQ(daySlots[i].text, "text " + c.expected[i]);
    }
  }
  for (std::size_t i = c.expected.size(); i < kSlotCount; ++i) EXPECT_TRUE(IsEmptySlotTime(daySlots[i].time));
}

// In the first case 08:30 typed into slot 5 moves to slot 1 and pushes the other two down. The
// last case shows that "00:00" is a real appointment time and sorts first, while only the blank
// mark counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotOrder,
    ::testing::Values(SlotCase{"NewEarlierTimeInSlotFive", {"09:00", "13:00", "  :  ", "  :  ", "08:30"},
                               {"08:30", "09:00", "13:00"}},
                      SlotCase{"ClearedFirstSlotMovesBehind", {"  :  ", "10:00", "11:00"}, {"10:00", "11:00"}},
                      SlotCase{"MidnightFirst", {"  :  ", "23:59", "  :  ", "00:00"}, {"00:00", "23:59"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayPlanner, SavedSlotsAreOrderedAndTheFocusGoesToTheTypedTime) {
  openYear(2024);
  AddPlannerDay(planner, 2024, "5", "15");
  std::array<PlannerSlot, kSlotCount> daySlots;
  for (auto& s : daySlots) s.time = std::string(kEmptySlotTime);
  daySlots[0] = {"09:00", "회의"};
  daySlots[1] = {"13:00", "점심"};
  daySlots[4] = {"08:30", "출근"};
  SaveSlots(planner, daySlots);
  const PlannerDayRecord day = PlannerDayRecord::read(planner);
  EXPECT_EQ(day.daySlots[0], (PlannerSlot{"08:30", "출근"}));
  EXPECT_EQ(day.daySlots[1], (PlannerSlot{"09:00", "회의"}));
  EXPECT_EQ(day.daySlots[2], (PlannerSlot{"13:00", "점심"}));
  EXPECT_EQ(day.daySlots[3].time, kEmptySlotTime);
  // Slot numbers start at 1 here, unlike the array indexes, which leaves 0 free to mean that no
  // slot has the time.
  EXPECT_EQ(SlotOfTime(day.daySlots, "08:30"), 1);
  EXPECT_EQ(SlotOfTime(day.daySlots, "07:00"), 0);
}

TEST_F(DayPlanner, TheMemoSummaryJoinsLinesAndCutsAtACharacterBoundary) {
  // Each line is trimmed, blank lines are dropped and the rest are joined by commas.
  EXPECT_EQ(MemoSummary("  회의 \r\n\r\n점심\r\n"), "회의,점심");
  // 23 two-byte syllables are 46 bytes; a 24th does not fit, nor half of it after an odd start.
  const std::string many = "a" + RepeatText("가", 30);
  const std::string summary = MemoSummary(many);
  EXPECT_LE(TextWidth(summary), kMemoSummaryWidth);
  // 1 + 22 x 2 = 45 bytes; one more syllable would reach 47, past the width, and half of one would
  // be a broken character.
  EXPECT_EQ(summary, "a" + RepeatText("가", 22));

  openYear(2024);
  AddPlannerDay(planner, 2024, "5", "15");
  SaveMemo(planner, many);
  // SaveMemo writes the summary along with the full text, so callers do not set STR1 themselves.
  EXPECT_EQ(planner.getString("STR1"), summary);
  EXPECT_EQ(planner.getMemo("MEMO1"), many);
}

TEST(EventLineMerge, OnlyWholeLinesEqualToTheEventGoAndTheEventEndsTheMemo) {
  EXPECT_EQ(MergeEventLine("", "회의"), "회의");
  // The event's word occurs inside a longer line, which is not a match, so the user's line stays.
  EXPECT_EQ(MergeEventLine("팀회의 준비", "회의"), "팀회의 준비\r\n회의");
  // Merging an event that already ends the memo changes nothing, which makes running a monthly
  // event twice harmless.
  EXPECT_EQ(MergeEventLine("팀회의 준비\r\n회의", "회의"), "팀회의 준비\r\n회의");
  // Lines are compared trimmed and without regard to case, so "  Meeting " is replaced by
  // "meeting" at the end. Lines that are kept retain their own spaces, as " b " does.
  EXPECT_EQ(MergeEventLine("a\r\n  Meeting \r\n b ", "meeting"), "a\r\n b \r\nmeeting");
  // Blank lines at the end are removed before the event is appended.
  EXPECT_EQ(MergeEventLine("회의\r\n점심\r\n\r\n", "회의"), "점심\r\n회의");
}

TEST_F(DayPlanner, MonthlyEventDayThirtyTwoIsEachMonthsLastDay) {
  const MonthlyDays leap = MonthlyEventDays(2024, "32");
  ASSERT_EQ(leap.dates.size(), 12u);
  EXPECT_EQ(leap.dates[0], "2024.01.31");
  EXPECT_EQ(leap.dates[1], "2024.02.29");
  EXPECT_EQ(leap.dates[11], "2024.12.31");
  // 40 behaves like 32: it means the last day of the month, here in a common year.
  EXPECT_EQ(MonthlyEventDays(2023, "40").dates[1], "2023.02.28");
}

TEST_F(DayPlanner, MonthlyEventDaysAreReadAsNumbers) {
  const MonthlyDays fourth = MonthlyEventDays(2024, "4");
  ASSERT_EQ(fourth.dates.size(), 12u);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(fourth.dates[m].substr(8), "04");
  // From 1 to 31 a day is taken literally: a month that lacks it is skipped, not moved to its last
  // day. Seven months have a 31st, and all but February have a 30th.
  EXPECT_EQ(MonthlyEventDays(2024, "31").dates.size(), 7u);
  EXPECT_EQ(MonthlyEventDays(2024, "30").dates.size(), 11u);
  // A refusal comes back as an empty date list together with a message, so callers must look at
  // the message.
  for (const char* refused : {"0", "", "  ", "x"}) {
    const MonthlyDays r = MonthlyEventDays(2024, refused);
    EXPECT_TRUE(r.dates.empty()) << refused;
    EXPECT_FALSE(r.message.empty()) << refused;
  }
}

TEST_F(DayPlanner, AMonthlyEventWritesEachDayOnceKeepingTheUsersWords) {
  openYear(2024);
  // January 31 already exists with the user's memo; the event has to join that day rather than
  // replace it or add a second one.
  AddPlannerDay(planner, 2024, "1", "31");
  SaveMemo(planner, "팀회의 준비");
  // The second run must leave the same result as the first. An empty return means success, and the
  // spaces around the event text are trimmed before it is stored.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(AddMonthlyEvent(planner, 2024, "32", " 회의 "), "");
  const auto all = days();
  // One day was there already and eleven were created.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.at("2024.01.31").memo, "팀회의 준비\r\n회의");
  EXPECT_EQ(all.at("2024.01.31").summary, "팀회의 준비,회의");
  EXPECT_EQ(all.at("2024.02.29").memo, "회의");
  EXPECT_EQ(all.at("2024.02.29").lunar, LunarDateOf("2024.02.29"));

  // A refused day number returns its message and adds no days.
  EXPECT_FALSE(AddMonthlyEvent(planner, 2024, "0", "회의").empty());
  EXPECT_EQ(days().size(), 12u);
}

TEST_F(DayPlanner, LunarDatesAreComputedAgainFromTheSolarDate) {
  openYear(2024);
  AddPlannerDay(planner, 2024, "3", "5");
  planner.edit();
  // A deliberately wrong lunar date, so the expected value can only come from the recomputation.
  planner.setString("LUNAR", "1999.09.09");
  planner.post();
  RecomputeLunarDates(planner);
  EXPECT_EQ(days().at("2024.03.05").lunar, "2024.01.25");
}

// A slot's time goes out as stored, an empty slot as an empty cell rather than its ":".
TEST_F(DayPlanner, TheExportLeavesEmptySlotTimesEmpty) {
  openYear(2024);
  AddPlannerDay(planner, 2024, "5", "15");
  std::array<PlannerSlot, kSlotCount> daySlots;
  for (auto& s : daySlots) s.time = std::string(kEmptySlotTime);
  daySlots[0] = {"09:00", "회의"};
  SaveSlots(planner, daySlots);
  std::vector<sheet::Row> rows;
  // Positions in PlannerExportColumns: the date, then time and text of slot 1 (4, 5) and of slot 2
  // (6, 7). Slot 2 is left empty to exercise the blank cell.
  const std::vector<int> chosen{0, 4, 5, 6, 7};
  sheet::tableRows(planner, PlannerExportColumns(), chosen, PlannerExportCell(), 10, [&](const sheet::Row& r) {
    rows.push_back(r);
    return true;
  });
  ASSERT_EQ(rows.size(), 2u);  // the title row, then the day
  EXPECT_EQ(rows[1], (sheet::Row{"2024.05.15", "09:00", "회의", "", ""}));
}

// Four columns describe the day, then each slot adds a time and a text. Slot n has its time at 4 +
// 2(n - 1) and its text one further, so slot 30 takes 62 and 63, the last of the 64.
TEST(PlannerExport, SixtyFourPairsInDayThenSlotOrder) {
  const auto c = PlannerExportColumns();
  ASSERT_EQ(c.size(), 64u);
  EXPECT_EQ(c[3].field, "MEMO1");
  EXPECT_EQ(c[3].caption, "메모내용");
  EXPECT_EQ(c[4].field, "UDF-01");
  EXPECT_EQ(c[4].caption, "시간01");
  EXPECT_EQ(c[5].caption, "일정01");
  EXPECT_EQ(c[63].field, "T30");
  EXPECT_EQ(c[63].caption, "일정30");
}


// Two desks on one day that has four appointments: desk B saves first, then desk A saves what it typed.
// A slot or memo only B changed stays B's; a slot or memo both changed is asked and the answer decides it (the
// summary follows the memo kept); a time both typed into the first free slot is two appointments, ordered in
// with no question; a day B removed is refused naming it.
TEST_F(DayPlanner, TwoDesksSavingOneDayKeepWhatTheOtherChanged) {
  openYear(2024);
  AddPlannerDay(planner, 2024, "5", "15");
  // The record number lets every handle opened below stand on the same day.
  const std::uint32_t recno = planner.recNo();
  std::array<PlannerSlot, kSlotCount> four;
  for (PlannerSlot& slot : four) slot = {std::string(kEmptySlotTime), ""};
  four[0] = {"08:00", "a1"};
  four[1] = {"08:30", "a2"};
  four[2] = {"09:00", "a3"};
  four[3] = {"09:30", "a4"};
  enum class Kind { OtherSlot, SameSlot, NewTimes, Memo, BothMemo };
  struct Case {
    const char* what;
    Kind kind;
    // The answer given if a question is asked; it has no effect in the cases that expect none.
    bool yes;
  } cases[] = {
      {"other slot", Kind::OtherSlot, false},    {"same slot, yes", Kind::SameSlot, true},
      {"same slot, no", Kind::SameSlot, false},  {"two new times", Kind::NewTimes, false},
      {"memo, other field", Kind::Memo, false},  {"memo, both yes", Kind::BothMemo, true},
      {"memo, both no", Kind::BothMemo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the same four appointments and an empty memo. Messages are
    // cleared after this reset so that only the desks' own saves are counted.
    planner.go(recno);
    SaveSlots(planner, four);
    SaveMemo(planner, "");
    messages.clear();
    answerYes = c.yes;
    xb::Table deskA, deskB;
    OpenPlannerDays(dir.path(), deskA, 2024);
    OpenPlannerDays(dir.path(), deskB, 2024);
    ASSERT_TRUE(deskA.go(recno));
    ASSERT_TRUE(deskB.go(recno));
    // Both snapshots must be taken before either desk saves. A's is then out of date when A
    // writes, and comparing it with the stored day is what reveals B's change.
    const PlannerDayAsRead readA = PlannerDayAsRead::of(deskA), readB = PlannerDayAsRead::of(deskB);
    auto slotsA = readA.day.daySlots, slotsB = readB.day.daySlots;
    switch (c.kind) {
      case Kind::OtherSlot:
        slotsB[4] = {"10:00", "B-plan"};
        SaveSlots(deskB, slotsB, &readB);
        slotsA[3].text = "A4";
        SaveSlotTexts(deskA, slotsA, &readA);
        break;
      case Kind::SameSlot:
        slotsB[3].text = "B4";
        SaveSlotTexts(deskB, slotsB, &readB);
        slotsA[3].text = "A4";
        SaveSlotTexts(deskA, slotsA, &readA);
        break;
      case Kind::NewTimes:
        slotsB[4] = {"10:00", "B-plan"};
        SaveSlots(deskB, slotsB, &readB);
        // A's copy still shows slot 5 as free although B has just filled it. Both appointments
        // must survive, so this is an addition and not a conflict over slot 5.
        slotsA[4] = {"07:00", "A-plan"};
        SaveSlots(deskA, slotsA, &readA);
        break;
      case Kind::Memo:
        SaveMemo(deskB, "B메모", &readB);
        slotsA[3].text = "A4";
        SaveSlotTexts(deskA, slotsA, &readA);
        break;
      case Kind::BothMemo:
        SaveMemo(deskB, "B메모", &readB);
        SaveMemo(deskA, "A메모", &readA);
        break;
    }
    // The outcome is read through a third handle, so it reflects what was stored and not what
    // either desk holds in memory.
    xb::Table t;
    OpenPlannerDays(dir.path(), t, 2024);
    ASSERT_TRUE(t.go(recno));
    const PlannerDayRecord day = PlannerDayRecord::read(t);
    // Only a slot text or a memo changed by both desks leads to a question, and then to exactly
    // one.
    const bool asked = c.kind == Kind::SameSlot || c.kind == Kind::BothMemo;
    ASSERT_EQ(messages.size(), asked ? 1u : 0u);
    std::vector<std::string> slots;
    for (const PlannerSlot& slot : day.daySlots)
      if (!IsEmptySlotTime(slot.time)) slots.push_back(slot.time + " " + slot.text);
    switch (c.kind) {
      case Kind::OtherSlot:
        // Slot 5 is empty in A's copy, yet saving that copy must not erase B's 10:00 entry,
        // because A never changed that slot.
        EXPECT_EQ(slots, (std::vector<std::string>{"08:00 a1", "08:30 a2", "09:00 a3", "09:30 A4", "10:00 B-plan"}));
        break;
      case Kind::SameSlot:
        EXPECT_EQ(day.daySlots[3].text, c.yes ? "A4" : "B4");
        // The question names the slot, then the value now stored, then the value about to replace
        // it.
        EXPECT_NE(messages[0].find("일정04 : B4 → A4"), std::string::npos) << messages[0];
        break;
      case Kind::NewTimes:
        EXPECT_EQ(slots, (std::vector<std::string>{"07:00 A-plan", "08:00 a1", "08:30 a2", "09:00 a3", "09:30 a4",
                                                   "10:00 B-plan"}));
        break;
      case Kind::Memo:
        EXPECT_EQ(day.daySlots[3].text, "A4");
        EXPECT_EQ(day.memo, "B메모");
        // A saved only slot texts, so B's memo and the summary made from it both stay.
        EXPECT_EQ(day.summary, "B메모");
        break;
      case Kind::BothMemo:
        EXPECT_EQ(day.memo, c.yes ? "A메모" : "B메모");
        // These memos are one short line, so summary and memo are equal; a summary taken from the
        // rejected text would differ.
        EXPECT_EQ(day.summary, day.memo);
        EXPECT_NE(messages[0].find("메모 : B메모 → A메모"), std::string::npos) << messages[0];
        break;
    }
  }

  xb::Table deskA, deskB;
  OpenPlannerDays(dir.path(), deskA, 2024);
  OpenPlannerDays(dir.path(), deskB, 2024);
  ASSERT_TRUE(deskA.go(recno));
  ASSERT_TRUE(deskB.go(recno));
  const PlannerDayAsRead readA = PlannerDayAsRead::of(deskA);
  // B removes the day after A has read it, so A's snapshot describes a record that is gone.
  DeletePlannerDay(deskB);
  auto slotsA = readA.day.daySlots;
  slotsA[3].text = "지운 뒤";
  // A try block is used because the message has to be examined as well as the type; FAIL reports
  // the case where nothing is thrown.
  try {
    SaveSlotTexts(deskA, slotsA, &readA);
    FAIL() << "saved into a removed day";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("일자(2024.05.15)"), std::string::npos) << e.what();
  }
  // The refused save must not bring the removed day back.
  EXPECT_TRUE(days().empty());
}

}  // namespace
