// The month calendar's rules without its window: the 42 day cells of a month, and how the selected day
// moves with the arrow keys, the year field and the month field, all kept within 1901-2100.
#pragma once

#include <array>
#include <string>

struct CalendarDay {
  int year = 0, month = 0, day = 0;
  bool operator==(const CalendarDay&) const = default;
};

struct CalendarCell {
  CalendarDay date;
  bool inMonth = false;   // cells of the neighbouring months are shown greyed and cannot be picked
  bool selected = false;
};

// The six weeks shown for the selected day's month, Sunday first. A month that begins on a Sunday shows
// the previous month's last week in the first row.
std::array<CalendarCell, 42> MonthCells(CalendarDay selected);

// The selected day moved by `days` (the arrow keys: -1, +1, -7, +7); a step past 1901.01.01 or
// 2100.12.31 leaves it where it is.
CalendarDay StepDays(CalendarDay selected, int days);

// The year field set to `year`: same month and day, 29 February becoming the 28th in a common year.
CalendarDay WithYear(CalendarDay selected, int year);

// The month field set to `month` (0 to 13): 13 is January of the next year and 0 December of the last;
// the day is lowered to the new month's last day. Past December 2100 or before January 1901 the date stays.
CalendarDay WithMonth(CalendarDay selected, int month);

// The day as "YYYY.MM.DD".
std::string CalendarDayText(CalendarDay day);
