// Solar/lunar conversion and the calendar's lunar texts: the worked dates, the years the old month table
// could not reach, leap months, and input that must give "0000.00.00" rather than a wrong day.
#include "calendar/lunar.h"

#include <gtest/gtest.h>

namespace {

struct ToLunar {
  const char* solar;
  const char* lunar;
  bool leap;
};

TEST(Lunar, SolarToLunarSetsLeap) {
  const ToLunar cases[] = {
      {"2012.04.21", "2012.03.01", true},   // first day of the leap third month
      {"2012.03.22", "2012.03.01", false},  // the ordinary third month
      {"2014.10.24", "2014.09.01", true},
      {"2012.01.01", "2011.12.08", false},  // before the lunar new year: last year's twelfth month
      {"2012.01.23", "2012.01.01", false},
      {"2016.02.08", "2016.01.01", false},  // after 2016, where the old table stopped
      {"2026.02.17", "2026.01.01", false},
      {"2034.01.01", "2033.11.11", true},   // 1 January inside a leap month
      {"2034.02.19", "2034.01.01", false},
      {"1984.02.02", "1984.01.01", false},
      {"2024.05.15", "2024.04.08", false},
      {"2100.12.31", "2100.12.01", false},
  };
  for (const auto& c : cases) {
    bool leap = !c.leap;
    EXPECT_EQ(ShowCalendarFor(c.solar, leap, "N"), c.lunar) << c.solar;
    EXPECT_EQ(leap, c.leap) << c.solar;
  }
}

TEST(Lunar, LunarToSolarCountsTheLeapMonthAndLeavesLeapAlone) {
  const ToLunar cases[] = {
      {"2012.03.22", "2012.03.01", false},  // month 3 is the ordinary month, never the leap one after it
      {"2012.05.21", "2012.04.01", false},
      {"2026.09.25", "2026.08.15", false},
      {"2034.02.19", "2034.01.01", false},
      {"1901.02.19", "1901.01.01", false},
  };
  for (const auto& c : cases) {
    for (bool leapBefore : {false, true}) {
      bool leap = leapBefore;
      EXPECT_EQ(ConvertDate(c.lunar, leap, "R"), c.solar) << c.lunar;
      EXPECT_EQ(leap, leapBefore) << c.lunar;
    }
  }
}

TEST(Lunar, RoundTripsEveryDayOfTheRangeOutsideLeapMonths) {
  // Walking every solar day would be slow; the first of each month and a spread of days cover every
  // lunar month boundary kind, and each must convert back to the same solar day.
  for (int year = 1901; year <= 2100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {1, 9, 17, 28}) {
        char solar[16];
        std::snprintf(solar, sizeof solar, "%04d.%02d.%02d", year, month, day);
        bool leap = false;
        const std::string lunar = ConvertDate(solar, leap, "N");
        ASSERT_NE(lunar, kNoLunarDate) << solar;
        if (leap || lunar.compare(0, 4, "1900") == 0) continue;
        bool untouched = false;
        ASSERT_EQ(ConvertDate(lunar, untouched, "R"), solar) << lunar;
      }
    }
  }
}

TEST(Lunar, BadInputGivesNoDate) {
  const char* bad[] = {"1900.12.31", "2101.01.01", "1900.06.15", "", "2012.4.21", "abcd.ef.gh",
                       "2012.13.01", "2012.00.10", "2012.04.00", "2012.04.32", "2012-04-2x"};
  for (const char* text : bad) {
    for (const char* mode : {"N", "R"}) {
      bool leap = true;
      EXPECT_EQ(ConvertDate(text, leap, mode), kNoLunarDate) << text << " " << mode;
      EXPECT_TRUE(leap) << text;
    }
  }
  bool untouched = true;
  EXPECT_EQ(ConvertDate("2023.02.29", untouched, "N"), kNoLunarDate);  // not rolled into March
  // A lunar day the month does not have: ICU would roll lunar 2024.12.30 into the new year.
  bool leap = false;
  EXPECT_EQ(ConvertDate("2024.12.30", leap, "R"), kNoLunarDate);
  EXPECT_EQ(ConvertDate("2024.12.29", leap, "R"), "2025.01.28");
  EXPECT_EQ(ConvertDate("2024.12.31", leap, "R"), kNoLunarDate);
}

TEST(Lunar, CalendarLabels) {
  EXPECT_EQ(KanJiText("1984.06.01"), "갑자(甲子)년 / 쥐");
  EXPECT_EQ(KanJiText("2024.04.08"), "갑진(甲辰)년 / 용");
  EXPECT_EQ(KanJiText("2043.01.01"), "계해(癸亥)년 / 돼지");
  EXPECT_EQ(KanJiText("1901.01.01"), "신축(辛丑)년 / 소");
  EXPECT_EQ(UmDayText("2024.04.08", false), "4357년 04월 08일 (평달)");
  EXPECT_EQ(UmDayText("2012.03.01", true), "4345년 03월 01일 (윤달)");
  EXPECT_EQ(KanJiText(kNoLunarDate), "");
  EXPECT_EQ(UmDayText(kNoLunarDate, false), "");
}

}  // namespace
