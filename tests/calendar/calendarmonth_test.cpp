// The month calendar's cells and the moves of its selected day, at the month and range edges.
#include "calendar/calendarmonth.h"

#include <gtest/gtest.h>

namespace {

// Day d of this month sits at index 6 + d, because a whole week of January comes before it: the
// 10th is cell 16 and the 28th is cell 34.
TEST(CalendarMonth, MonthStartingOnSundayShowsThePreviousWeekFirst) {
  const auto cells = MonthCells({2026, 2, 10});  // 1 February 2026 is a Sunday
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(cells[size_t(i)].date, (CalendarDay{2026, 1, 25 + i}));
    EXPECT_FALSE(cells[size_t(i)].inMonth);
  }
  EXPECT_EQ(cells[7].date, (CalendarDay{2026, 2, 1}));
  EXPECT_TRUE(cells[7].inMonth);
  EXPECT_TRUE(cells[16].selected);
  EXPECT_EQ(cells[16].date.day, 10);
  EXPECT_EQ(cells[34].date, (CalendarDay{2026, 2, 28}));
  // 28 February fills cell 34, so the tail of March has to begin right after it.
  EXPECT_FALSE(cells[35].inMonth);
  // Counting over the whole grid catches a second highlighted cell that the check on cell 16 would
  // miss.
  int selected = 0;
  for (const auto& c : cells) selected += c.selected;
  EXPECT_EQ(selected, 1);
}

TEST(CalendarMonth, MonthStartingMidweekLeadsWithItsWeekday) {
  const auto cells = MonthCells({2026, 7, 1});  // a Wednesday
  // Weeks start on Sunday, so a Wednesday is index 3 and no extra leading week is added here.
  EXPECT_EQ(cells[3].date, (CalendarDay{2026, 7, 1}));
  EXPECT_FALSE(cells[2].inMonth);
  EXPECT_EQ(cells[2].date, (CalendarDay{2026, 6, 30}));
}

TEST(CalendarMonth, MovesOfTheSelectedDay) {
  struct Case {
    CalendarDay from, to;
    int days;
  };
  const Case steps[] = {
      {{2026, 3, 3}, {2026, 2, 24}, -7},
      {{2026, 12, 31}, {2027, 1, 1}, 1},
      {{2024, 2, 28}, {2024, 3, 6}, 7},
      {{1901, 1, 3}, {1901, 1, 3}, -7},  // the range's edges stop the move
      {{2100, 12, 31}, {2100, 12, 31}, 1},
  };
  // A move that would leave the range is dropped whole: seven days back from 1901.01.03 stays on
  // the 3rd and does not stop at the 1st.
  for (const auto& c : steps) EXPECT_EQ(StepDays(c.from, c.days), c.to) << CalendarDayText(c.from);

  // A day the target month lacks becomes that month's last day.
  EXPECT_EQ(WithYear({2024, 2, 29}, 2025), (CalendarDay{2025, 2, 28}));
  EXPECT_EQ(WithMonth({2026, 1, 31}, 2), (CalendarDay{2026, 2, 28}));
  // Months 13 and 0 carry into the neighbouring year; where the range has no such year, the date
  // comes back unchanged.
  EXPECT_EQ(WithMonth({2026, 12, 15}, 13), (CalendarDay{2027, 1, 15}));
  EXPECT_EQ(WithMonth({2026, 1, 15}, 0), (CalendarDay{2025, 12, 15}));
  EXPECT_EQ(WithMonth({2100, 12, 15}, 13), (CalendarDay{2100, 12, 15}));
  EXPECT_EQ(WithMonth({1901, 1, 15}, 0), (CalendarDay{1901, 1, 15}));
  EXPECT_EQ(CalendarDayText({2026, 2, 3}), "2026.02.03");
}

}  // namespace
