// Event lines written into one planner year by several workstations at once (the monthly event, the copy of
// the annual events), each a process of its own on one data folder; and how a change of an annual event names
// the row it could not save.
#include "PlannerFixture.h"

#include "support/ChildRace.h"

#include <algorithm>

using namespace books;

namespace {

constexpr int kRaceDesks = 4;
constexpr int kRaceDays = 200;

std::string raceDate(int n) {
  // Consecutive days of 2024 from January 1st.
  static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (n >= kMonthDays[month]) n -= kMonthDays[month++];
  return *DayText(2024, month + 1, n + 1);
}

std::string deskLine(int who) { return "배차회의 " + std::to_string(who + 1) + "번 책상"; }

class PlannerEventLineRace : public PlannerFixture {};

TEST_F(PlannerEventLineRace, FourDesksWritingIntoTheSameDaysKeepOneRowPerDayAndEveryLine) {
  struct Case {
    const char* name;
    bool daysStored;  // the days exist before the desks write, with a line of their own
  } cases[] = {{"new days", false}, {"days already stored", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() / "TIME");
    openYear(2024);  // made here, not by four children at once
    if (c.daysStored)
      for (int n = 0; n < kRaceDays; ++n) AddEventLine(planner, raceDate(n), LunarDateOf(raceDate(n)), "기존 메모");
    // No descriptor of the table may be shared with the children: a lock of one is a lock of all.
    planner.close();

    const auto codes = raceChildren(kRaceDesks, 0, [&](int who, bool) {
      xb::Table mine;
      OpenPlannerDays(dir.path(), mine, 2024);
      BulkWrites bulk(mine);
      for (int n = 0; n < kRaceDays; ++n) AddEventLine(mine, raceDate(n), LunarDateOf(raceDate(n)), deskLine(who));
      return true;
    });
    ASSERT_EQ(codes, raceFinished(kRaceDesks, 0));

    openYear(2024);
    std::map<std::string, int> rowsOf;
    for (planner.first(); !planner.eof(); planner.next())
      ++rowsOf[PlannerDayRecord::read(planner).date];
    EXPECT_EQ(rowsOf.size(), static_cast<std::size_t>(kRaceDays));
    int doubled = 0, short_ = 0;
    for (int n = 0; n < kRaceDays; ++n) {
      const std::string date = raceDate(n);
      if (rowsOf[date] != 1) ++doubled;
      // The day the planner finds when it seeks the date holds every desk's line.
      ASSERT_TRUE(planner.seek(date)) << date;
      const PlannerDayRecord day = PlannerDayRecord::read(planner);
      bool whole = !c.daysStored || day.memo.find("기존 메모") != std::string::npos;
      for (int who = 0; who < kRaceDesks; ++who) whole = whole && day.memo.find(deskLine(who)) != std::string::npos;
      if (!whole) {
        ++short_;
        ADD_FAILURE() << date << " holds: " << day.memo;
      }
      EXPECT_EQ(day.lunar, LunarDateOf(date));
      EXPECT_EQ(day.summary, MemoSummary(day.memo));
    }
    EXPECT_EQ(doubled, 0) << "of " << kRaceDays << " days stored more than once";
    EXPECT_EQ(short_, 0) << "of " << kRaceDays << " days missing a line";
  }
}

// Two birthdays on one day: a change of the one another desk removed meanwhile is refused naming that one.
TEST_F(PlannerEventLineRace, ARemovedEventIsNamedSoItCanBeToldFromItsNeighbours) {
  addEvent("01.01", "음", "생일", "홍길동", "큰아들");
  addEvent("01.01", "음", "생일", "김영희");
  xb::Table deskA;
  OpenActiveEvents(dir.path(), deskA);
  ASSERT_EQ(CountActiveEvents(deskA), 2);
  // Desk A shows the second birthday.
  for (deskA.first(); !deskA.eof() && TrimBlanks(deskA.getString(AnnualEventRecord::kName)) != "김영희";
       deskA.next()) {
  }
  ASSERT_FALSE(deskA.eof());
  const RowAsRead shown = RowAsRead::of(deskA);
  AnnualEventRecord changed = AnnualEventRecord::read(deskA);
  {
    xb::Table deskB;
    OpenAnnualEventTable(dir.path(), deskB, true);
    ASSERT_TRUE(deskB.go(shown.recno));
    deskB.remove();
    deskB.commit();
  }
  changed.note = "외가";
  try {
    SaveAnnualEvent(deskA, changed, false, &shown);
    ADD_FAILURE() << "saved over a removed event";
  } catch (const RowGoneError& e) {
    EXPECT_NE(std::string(e.what()).find("연중행사(01.01 음력 생일 - 김영희)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(EventRowName({"01.01", "음", "생일", "Y", "홍길동", "큰아들"}), "01.01 음력 생일 - 홍길동, 큰아들");
  EXPECT_EQ(EventRowName({"05.05", "양", "어린이날", "Y", "", ""}), "05.05 양력 어린이날");
}

}  // namespace
