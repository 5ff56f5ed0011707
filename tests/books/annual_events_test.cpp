// The annual events: their month and day, the register's save, view and search, the event line, and the
// copy into a planner year on solar and lunar dates.
#include "PlannerFixture.h"

#include "calendar/lunar.h"

using namespace books;

namespace {

// Checks annual events from the rules for a month and day through the register to their copy into
// a planner year. Tests that use the tables write rows with the inherited addEvent, then work on a
// register table opened in the test or call copyInto, and read the result back. The planner table
// is shared state: days() and daysHolding() see whichever year was opened last, so a test that
// copies two years must look at the first before copying the second.
class AnnualEvents : public PlannerFixture {
protected:
  // Reopens the planner at the given year first, so a repeated call for one year copies onto the
  // days stored by the call before it.
  CopyResult copyInto(int year) {
    openYear(year);
    xb::Table events;
    OpenAnnualEventTable(dir.path(), events, true);
    return CopyAnnualEvents(events, planner, year);
  }
  // Finds the line anywhere inside a memo, so other memo lines do not matter. Dates come back
  // ascending because days() is a map keyed by year.month.day text.
  std::vector<std::string> daysHolding(const std::string& line) {
    std::vector<std::string> found;
    for (const auto& [date, day] : days())
      if (day.memo.find(line) != std::string::npos) found.push_back(date);
    return found;
  }
};

TEST(EventMonthDay, OnlyAMonthAndDayOfSomeYearIsAccepted) {
  // An empty answer means accepted. 02.29 passes since leap years have it, while 5.5 fails below
  // because both parts need two digits.
  for (const char* ok : {"01.01", "02.29", "12.31", "05.05"}) EXPECT_EQ(CheckEventMonthDay(ok), "") << ok;
  for (const char* bad : {"13.45", "02.30", "04.31", "00.10", "  .  ", "5.5", "ab.cd"})
    EXPECT_FALSE(CheckEventMonthDay(bad).empty()) << bad;
  // A lunar month has 29 or 30 days as its year decides: any day to the 30th is a day of some year.
  for (const char* ok : {"02.30", "04.30", "12.30", "01.01"}) EXPECT_EQ(CheckEventMonthDay(ok, true), "") << ok;
  for (const char* bad : {"02.31", "13.01", "00.10", "05.00"}) EXPECT_FALSE(CheckEventMonthDay(bad, true).empty()) << bad;
  // The lunar thirtieth of the second month exists in 2024, so exactly one solar day comes back.
  const std::vector<EventDay> days = EventDaysInYear({"02.30", "음", "생신", "Y", "", ""}, 2024);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].solar, "2024.04.08");
}

TEST(EventLines, TextAloneOrWithNameOrWithNameAndNote) {
  // Trailing blanks are trimmed, and a note without a name is left out of the line: 참고 does not
  // appear here.
  EXPECT_EQ(EventLine({"05.05", "양", "어린이날 ", "Y", "", "참고"}), "어린이날");
  EXPECT_EQ(EventLine({"03.01", "음", "생일", "Y", "홍길동", ""}), "(생일)홍길동");
  EXPECT_EQ(EventLine({"03.01", "음", "생일", "Y", "홍길동 ", "음력"}), "(생일/음력)홍길동");
}

TEST_F(AnnualEvents, TheRegisterShowsOnlyActiveEventsInMonthDayOrderAndSavesThemActive) {
  addEvent("12.25", "양", "성탄절");
  addEvent("01.01", "양", "신정");
  addEvent("06.06", "양", "옛 행사", "", "", "N");
  xb::Table events;
  OpenActiveEvents(dir.path(), events);
  // The active mark is left empty on purpose: the save has to set it to "Y", or the new row would
  // miss the active-events view.
  AnnualEventRecord fresh{"05.05", "양", "어린이날", "", "", ""};
  EXPECT_EQ(SaveAnnualEvent(events, fresh, true), "");
  // Two active rows from addEvent plus the new one; the row marked "N" is not counted.
  EXPECT_EQ(CountActiveEvents(events), 3);
  std::vector<std::string> shown;
  for (events.first(); !events.eof(); events.next()) {
    shown.push_back(events.getString("QMMS02M"));
    EXPECT_EQ(events.getString("QMMS05"), "Y");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"01.01", "05.05", "12.25"}));
}

TEST_F(AnnualEvents, AnImpossibleMonthDayIsRefusedAndWritesNothing) {
  addEvent("01.01", "양", "신정");
  xb::Table events;
  OpenActiveEvents(dir.path(), events);
  EXPECT_FALSE(SaveAnnualEvent(events, {"02.30", "양", "없는날", "", "", ""}, true).empty());
  // The last argument false changes the current row instead of adding one, so both ways of saving
  // are refused. The 01.01 read back below shows the current row was left as it was.
  EXPECT_FALSE(SaveAnnualEvent(events, {"13.45", "양", "신정", "", "", ""}, false).empty());
  EXPECT_EQ(CountActiveEvents(events), 1);
  events.first();
  EXPECT_EQ(events.getString("QMMS02M"), "01.01");
}

TEST_F(AnnualEvents, TheSearchLooksAtActiveEventsFromTheStartOrAfterTheCurrentOne) {
  addEvent("01.01", "양", "신정");
  addEvent("03.01", "양", "삼일절");
  addEvent("06.01", "양", "Meeting", "", "", "N");
  addEvent("08.15", "양", "광복절", "Kim");
  xb::Table events;
  OpenActiveEvents(dir.path(), events);
  // Rows are searched in month-day order, so 삼일절 on 03.01 is met before 광복절 on 08.15.
  EXPECT_TRUE(FindAnnualEvent(events, {"절"}));
  EXPECT_EQ(FoundEventLine(AnnualEventRecord::read(events)), "03.01 (삼일절)");
  // The fourth value false goes on after the current row instead of from the start. The next such
  // call finds nothing, as the search does not wrap round to 03.01.
  EXPECT_TRUE(FindAnnualEvent(events, {"절", false, true, false}));
  EXPECT_EQ(events.getString("QMMS02M"), "08.15");
  EXPECT_FALSE(FindAnnualEvent(events, {"절", false, true, false}));
  // Case is ignored unless the second value is true: "kim" finds the name Kim here and misses it
  // on the next line.
  EXPECT_TRUE(FindAnnualEvent(events, {"kim"}));
  EXPECT_FALSE(FindAnnualEvent(events, {"kim", true}));
  EXPECT_FALSE(FindAnnualEvent(events, {"meeting"}));  // not active
  // With the third value false the text has to match from the date on, so 신정 alone misses and
  // 01.01신정 hits.
  EXPECT_FALSE(FindAnnualEvent(events, {"신정", false, false}));
  EXPECT_TRUE(FindAnnualEvent(events, {"01.01신정", false, false}));
  // An empty text finds nothing, with the middle-text search ticked or not.
  EXPECT_FALSE(FindAnnualEvent(events, {"", false, true}));
  EXPECT_FALSE(FindAnnualEvent(events, {"  ", false, false}));
}

TEST_F(AnnualEvents, SolarAndLunarEventsLandOnTheirDaysOfTheYear) {
  addEvent("05.05", "양", "어린이날");
  addEvent("01.01", "음", "설날");
  // Lunar 12.01 falls twice in solar 2024: that of lunar 2023 on 2024.01.11 and that of lunar 2024
  // on 2024.12.31. The copy therefore has to try the previous lunar year too.
  addEvent("12.01", "음", "제사", "홍길동");
  addEvent("03.03", "  ", "생일", "홍길동", "음력");
  addEvent("07.07", "양", "지난행사", "", "", "N");
  const CopyResult r = copyInto(2024);
  EXPECT_EQ(r.passedOver, 0);
  EXPECT_EQ(CopyResultMessage(r), "연중행사에 등록된 행사를 가져왔습니다.");
  const auto all = days();
  EXPECT_EQ(daysHolding("어린이날"), (std::vector<std::string>{"2024.05.05"}));
  EXPECT_EQ(daysHolding("설날"), (std::vector<std::string>{"2024.02.10"}));
  EXPECT_EQ(daysHolding("(제사)홍길동"), (std::vector<std::string>{"2024.01.11", "2024.12.31"}));
  EXPECT_EQ(all.at("2024.01.11").lunar, "2023.12.01");
  EXPECT_EQ(all.at("2024.12.31").lunar, "2024.12.01");
  // Unknown calendar: copied as lunar.
  EXPECT_EQ(daysHolding("(생일/음력)홍길동"), (std::vector<std::string>{"2024.04.11"}));
  EXPECT_TRUE(daysHolding("지난행사").empty());
  // A solar event's day gets its lunar date as well, not just the days found through the lunar
  // calendar.
  EXPECT_EQ(all.at("2024.05.05").lunar, LunarDateOf("2024.05.05"));
}

TEST_F(AnnualEvents, ASecondCopyAddsNothingAndMovesTheLineToTheMemosEnd) {
  addEvent("05.05", "양", "어린이날");
  openYear(2024);
  AddPlannerDay(planner, 2024, "5", "5");
  // SaveMemo is given no date: it writes to the day that AddPlannerDay has just made current. The
  // event's line is put in the middle so that its move to the end can be seen.
  SaveMemo(planner, "가족 모임\r\n어린이날\r\n선물 사기");
  copyInto(2024);
  EXPECT_EQ(days().at("2024.05.05").memo, "가족 모임\r\n선물 사기\r\n어린이날");
  // The line is taken out and appended again, so from the second copy on the memo no longer
  // changes.
  copyInto(2024);
  const auto all = days();
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(all.at("2024.05.05").memo, "가족 모임\r\n선물 사기\r\n어린이날");
}

TEST_F(AnnualEvents, OnlyDaysInsideTheShownYearAreWrittenAndTheRestIsCounted) {
  addEvent("12.01", "음", "제사");
  addEvent("02.29", "양", "윤일");
  addEvent("01.01", "음", "설날");
  const CopyResult r = copyInto(2025);
  // Lunar 12.01 misses 2025 altogether, falling on 2024.12.31 and then in January 2026, and 2025
  // has no 02.29: two events passed over.
  EXPECT_EQ(r.passedOver, 2);
  EXPECT_NE(CopyResultMessage(r).find("2건"), std::string::npos);
  const auto all = days();
  ASSERT_EQ(all.size(), 1u);
  for (const auto& [date, day] : all) EXPECT_EQ(date.substr(0, 4), "2025");
  EXPECT_EQ(daysHolding("설날"), (std::vector<std::string>{"2025.01.29"}));
  // In 2026 the lunar 12.01 has a day again, so just 02.29 is passed over. This call also switches
  // the planner to 2026 for the check below.
  EXPECT_EQ(copyInto(2026).passedOver, 1);
  EXPECT_EQ(daysHolding("설날"), (std::vector<std::string>{"2026.02.17"}));
}

// An event without a month and day (a birthday another program stored with its year only) is no event of the
// year: the copy skips it and says how many and why, apart from the events the year lacks.
TEST_F(AnnualEvents, EventsWithoutADateAreSkippedAndNamedApartInTheCopy) {
  addEvent("", "양", "생일");
  addEvent("  .  ", "음", "생일");
  addEvent("02.29", "양", "윤일");
  addEvent("05.05", "양", "어린이날");
  // The empty date and the blank "  .  " both count as withoutDate, 02.29 as passedOver, and 05.05
  // is the one copied.
  const CopyResult r = copyInto(2025);
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(r.withoutDate, 2);
  EXPECT_EQ(r.passedOver, 1);
  EXPECT_EQ(CopyResultMessage(r),
            "연중행사에 등록된 행사를 가져왔습니다.\r\r기념일자가 없는 행사 2건은 건너뛰었습니다.\r(연중행사에서 "
            "기념일자를 입력하면 가져옵니다.)\r\r올해에 없는 날짜의 행사 1건은 건너뛰었습니다.");
  EXPECT_EQ(CheckEventMonthDay("  .  "), "기념일자가 없습니다.\r\r행사의 월.일(예: 05.05)을 입력바랍니다.");
}

TEST(EventDays, ALunarThirtiethThatTheMonthLacksHasNoDay) {
  // A year whose second lunar month, in that lunar year and the one before, has 29 days.
  int lacking = 0;
  // Looks for a year in which neither lunar year that could supply a day has the thirtieth; the
  // loop stops at the first one found.
  for (int y = 2001; y <= 2030 && !lacking; ++y) {
    bool leap = false;
    if (ShowCalendarFor(std::to_string(y) + ".02.30", leap, "R") == kNoLunarDate &&
        ShowCalendarFor(std::to_string(y - 1) + ".02.30", leap, "R") == kNoLunarDate)
      lacking = y;
  }
  // Without this stop the checks below would run on year 0 if the search found nothing.
  ASSERT_NE(lacking, 0);
  EXPECT_TRUE(EventDaysInYear({"02.30", "음", "x", "Y", "", ""}, lacking).empty());
  EXPECT_TRUE(EventDaysInYear({"05.05", "양", "x", "Y", "", ""}, 2200).empty());
}


// Two desks changing one event, B first: B's 참고사항 stays under A's text, and so does the companion
// program's longer name; a text both changed is asked and the answer decides it; an event B removed is
// refused naming it.
TEST_F(AnnualEvents, TwoDesksChangingOneEventKeepWhatTheOtherChanged) {
  addEvent("05.05", "양", "어린이날", "홍길동 고객님 가족", "");
  for (const bool both : {false, true}) {
    for (const bool yes : {false, true}) {
      // The answer matters just when both desks changed the text, so three rounds run instead of
      // four.
      if (!both && yes) continue;
      SCOPED_TRACE(std::string(both ? "both" : "other") + (yes ? " yes" : ""));
      messages.clear();
      answerYes = yes;
      xb::Table deskA, deskB;
      OpenAnnualEventTable(dir.path(), deskA, true);
      OpenAnnualEventTable(dir.path(), deskB, true);
      deskA.first();
      deskB.first();
      // Both snapshots are taken before either desk saves. The save compares against them to tell
      // what its own desk changed from what the other did.
      const RowAsRead readA = RowAsRead::of(deskA), readB = RowAsRead::of(deskB);
      AnnualEventRecord a = AnnualEventRecord::read(deskA), b = AnnualEventRecord::read(deskB);
      // Gives 0, 2 and 3 for the three rounds, so a value left from an earlier round cannot pass
      // for the expected one.
      const std::string n = std::to_string(int(both) * 2 + int(yes));
      (both ? b.text : b.note) = "B" + n;
      ASSERT_EQ(SaveAnnualEvent(deskB, b, false, &readB), "");
      a.text = "A" + n;
      ASSERT_EQ(SaveAnnualEvent(deskA, a, false, &readA), "");
      xb::Table t;
      OpenAnnualEventTable(dir.path(), t, false);
      t.first();
      const AnnualEventRecord stored = AnnualEventRecord::read(t);
      // Round 0 stores A0 with note B0; round 2, answered no, keeps B2; round 3, answered yes,
      // stores A3.
      EXPECT_EQ(stored.text, (both && !yes ? "B" : "A") + n);
      EXPECT_EQ(stored.note, both ? "" : "B" + n);
      EXPECT_EQ(stored.name, "홍길동 고객님 가족");
      EXPECT_EQ(messages.size(), both ? 1u : 0u);
      t.close();
      // Empties the note again, since the rounds where both change the text expect it empty.
      deskA.edit();
      deskA.setString(AnnualEventRecord::kNote, "");
      deskA.post();
      deskA.commit();
    }
  }
  xb::Table deskA, deskB;
  OpenAnnualEventTable(dir.path(), deskA, true);
  OpenAnnualEventTable(dir.path(), deskB, true);
  deskA.first();
  deskB.first();
  const RowAsRead readA = RowAsRead::of(deskA);
  deskB.remove();
  deskB.commit();
  try {
    SaveAnnualEvent(deskA, AnnualEventRecord::read(deskA), false, &readA);
    FAIL() << "saved into a removed event";
  } catch (const RowGoneError& e) {
    // The date is enough to look for, because the rounds above have replaced the event's text.
    EXPECT_NE(std::string(e.what()).find("연중행사(05.05 "), std::string::npos) << e.what();
  }
}

}  // namespace
