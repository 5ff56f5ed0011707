// Date and time routines over the stored texts, with the clock fixed so that "today" is known.
#include "base/dates.h"

#include <gtest/gtest.h>

#include "support/ProcessState.h"

namespace {

// Checks the date and time routines with the clock held at 2026-07-15 10:20:30, from tidying typed
// dates to day steps, weekday names and time differences. The fixed moment is part of the expected
// values: it supplies a missing year, and it is what StrToDateSafe returns for a text it cannot
// read. The cases are mostly tables of input and result, with the input added to the failure
// message.
class Dates : public ::testing::Test {
protected:
  // Must stay declared before clock, since members are initialised in this order and clock is
  // built from it.
  DateValue now = clock_::fromCivil(2026, 7, 15, 10, 20, 30);
  FixedClock clock{now};
};

// A month and day take the year from the clock, so 3.5 becomes 2026.03.05, and a year and month
// take day 01. A text that fits no layout comes back unchanged, not empty and not as an error, so
// callers cannot take the result for a valid date.
TEST_F(Dates, NormalizeDate) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"3.5", "2026.03.05"},
      {" 3.15 ", "2026.03.15"},
      {"12.5", "2026.12.05"},
      {"12.25", "2026.12.25"},
      {"3월5일", "2026.03.05"},
      {"2024-03", "2024.03.01"},
      {"2024.03.", "2024.03.01"},
      {"2024/3/5", "2024.03.05"},
      {"2024.3.15", "2024.03.15"},
      {"2024.12.5", "2024.12.05"},
      {"2024년3월5일", "2024.03.05"},
      {"2024-03-05", "2024.03.05"},
      {"2024.03.05", "2024.03.05"},
      {"24.03.05", "2024.03.05"},
      {"49.03.05", "2049.03.05"},
      {"99.03.05", "1999.03.05"},  // a two-digit year lies in the century around today
      {"24/3/5", "24/3/5"},        // six characters: no known layout, unchanged
      {"20240305", "20240305"},
      {"", ""},
      {"내일", "내일"},
      {"2024년 3월 5일", "2024. 3. 5"},  // ten characters: kept, blanks and all
      {"2024년 3월 15일", "2024년 3월 15일"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeDate(c.given), c.expected) << c.given;
}

// A day past the end of the month is drawn back to its last day: 2023.02.30 gives the 28th,
// 2024.02.30 the 29th. Day 00 and months outside 1 to 12 are not corrected but count as
// unreadable.
TEST_F(Dates, StrToDateSafe) {
  struct Case {
    const char* given;
    int year, month, day;
  };
  const Case cases[] = {
      {"2024.03.05", 2024, 3, 5},   {"2023.02.30", 2023, 2, 28}, {"2024.02.30", 2024, 2, 29},
      {"2023.02.29", 2023, 2, 28},  {"2024.01.45", 2024, 1, 31}, {"2024.03.5", 2024, 3, 5},
      {"2024-03-05", 2024, 3, 5},   {"2100.02.29", 2100, 2, 28}, {"2000.02.29", 2000, 2, 29},
  };
  for (const Case& c : cases) {
    DateValue d = StrToDateSafe(c.given);
    EXPECT_EQ(YearOfDate(d), c.year) << c.given;
    EXPECT_EQ(MonthOfDate(d), c.month) << c.given;
    EXPECT_EQ(DayOfDate(d), c.day) << c.given;
    // A date that was read stands at midnight, unlike the fallback, which keeps its time of day.
    EXPECT_EQ(clock_::toCivil(d).hour, 0) << c.given;
  }
  // Equality with now includes 10:20:30, so the fallback is the present moment and not the start
  // of today.
  for (const char* unreadable : {"", "    .  .  ", "0000.00.00", "2024.13.01", "2024.00.10", "2024.03.00",
                                 "abcd.ef.gh", "2024.-1.05"})
    EXPECT_EQ(StrToDateSafe(unreadable), now) << unreadable;
}

// 1900 and 2100 divide by 100 but not by 400 and have 28 days in February; 2000 divides by 400 and
// has 29. A month of 00 or 13 gives an empty text.
TEST_F(Dates, DaysInMonthUsesGregorianLeapYears) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {{"2023.01.01", "31"}, {"2023.02.01", "28"}, {"2024.02.01", "29"}, {"1900.02.01", "28"},
                        {"2100.02.01", "28"}, {"2000.02.01", "29"}, {"2023.04.10", "30"}, {"2023.12.31", "31"},
                        {"2023.13.01", ""},   {"2023.00.01", ""}};
  for (const Case& c : cases) EXPECT_EQ(DaysInMonthText(c.given), c.expected) << c.given;
}

// The steps cross the leap day and the turn of the year in both directions, where adding to the
// day number alone would go wrong.
TEST_F(Dates, DayStepsAndTextRoundTrip) {
  EXPECT_EQ(PrevDayText("2024.03.01"), "2024.02.29");
  EXPECT_EQ(NextDayText("2024.02.29"), "2024.03.01");
  EXPECT_EQ(NextDayText("2023.12.31"), "2024.01.01");
  EXPECT_EQ(PrevDayText("2024.01.01"), "2023.12.31");
  EXPECT_EQ(NextDayText("garbage"), "2026.07.16");  // the day after now
  EXPECT_EQ(DateToText(now), "2026.07.15");
  EXPECT_EQ(DateToText(StrToDateSafe("1987.06.05")), "1987.06.05");
  EXPECT_EQ(StrToDateSafe("0987.06.05"), now);  // outside the years a date value holds
  EXPECT_EQ(StrToDateSafe("9999.12.31"), now);
}

TEST_F(Dates, DayOfWeekName) {
  const char* names[] = {"일", "월", "화", "수", "목", "금", "토"};
  // Day 3 + i runs from the 3rd to the 9th of March, so each of the seven names is met once,
  // Sunday first.
  for (int i = 0; i < 7; ++i)  // 2024-03-03 was a Sunday
    EXPECT_EQ(DayOfWeekName(clock_::fromCivil(2024, 3, 3 + i)), names[i]);
}

// An end earlier than the start is taken as the next day, so 23:30 to 00:15 gives 45 minutes and
// the result has no sign. Seconds may be left out and outer blanks do not matter. The two cases
// with an unreadable side both give 12:00:00.
TEST_F(Dates, TimeDiff) {
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {"23:30", "00:15", "00:45:00"}, {"10:00", "10:00", "00:00:00"}, {"", "10:00", "12:00:00"},
      {"10:00", " 1 ", "12:00:00"},   {"08:15", "17:40", "09:25:00"}, {"08:15:10", "08:15:55", "00:00:45"},
      {" 09:00 ", "09:30:30", "00:30:30"}, {"23:59:59", "00:00:00", "00:00:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeDiff(c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

// Here the second time is taken from the first, and midnight is not crossed: 00:00:10 less
// 23:59:50 is 10 - 86390 = -86380 seconds, written -23:59:40.
TEST_F(Dates, TimeDiffSigned) {
  EXPECT_EQ(TimeDiffSigned("10:05:03", "09:00:00"), "01:05:03");
  EXPECT_EQ(TimeDiffSigned("10:00", "10:00:00"), "00:00:00");
  EXPECT_EQ(TimeDiffSigned("00:00:10", "23:59:50"), "-23:59:40");
}

}  // namespace
