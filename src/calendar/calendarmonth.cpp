// Month calendar rules on the standard library's civil calendar: see calendarmonth.h.
#include "calendar/calendarmonth.h"

#include "calendar/lunar.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono;

// Works out the 42 dates of a month page and moves a selected date by days, by year or by month.
// Day arithmetic goes through a serial day count, made by ToDays and undone by FromDays, so month
// ends and leap years need no special cases. ToDays does not check its date, so callers must pass
// a real one. The moving functions return the unchanged date when the result would leave the
// supported years.
sys_days ToDays(CalendarDay d) { return sys_days{year{d.year} / month{unsigned(d.month)} / day{unsigned(d.day)}}; }

CalendarDay FromDays(sys_days days) {
  const year_month_day ymd{days};
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

int LastDay(int y, int m) { return int(unsigned((year{y} / month{unsigned(m)} / last).day())); }

bool InRange(CalendarDay d) { return d.year >= kFirstLunarYear && d.year <= kLastLunarYear; }

}  // namespace

std::array<CalendarCell, 42> MonthCells(CalendarDay selected) {
  const sys_days first = ToDays({selected.year, selected.month, 1});
  const int firstWeekday = int(std::chrono::weekday{first}.c_encoding());  // 0 = Sunday
  // A month that starts on Wednesday has 3 leading cells. One that starts on Sunday gets 7 instead
  // of 0: for September 2024 cell 0 is 2024.08.25 and cell 7 is the 1st. Even 7 leading cells and
  // 31 days need just 38 of the 42.
  const int lead = firstWeekday == 0 ? 7 : firstWeekday;
  std::array<CalendarCell, 42> cells;
  for (int i = 0; i < 42; ++i) {
    const CalendarDay d = FromDays(first + days{i - lead});
    cells[size_t(i)] = {d, d.month == selected.month && d.year == selected.year, d == selected};
  }
  return cells;
}

CalendarDay StepDays(CalendarDay selected, int n) {
  const CalendarDay moved = FromDays(ToDays(selected) + days{n});
  return InRange(moved) ? moved : selected;
}

CalendarDay WithYear(CalendarDay selected, int y) {
  if (y < kFirstLunarYear || y > kLastLunarYear) return selected;
  return {y, selected.month, std::min(selected.day, LastDay(y, selected.month))};
}

CalendarDay WithMonth(CalendarDay selected, int m) {
  int y = selected.year;
  if (m >= 13) {
    ++y;
    m = 1;
  } else if (m <= 0) {
    --y;
    m = 12;
  }
  if (y < kFirstLunarYear || y > kLastLunarYear) return selected;
  // The day is lowered, not carried over: 2024.01.31 with month 2 gives 2024.02.29.
  return {y, m, std::min(selected.day, LastDay(y, m))};
}

std::string CalendarDayText(CalendarDay d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
  return buf;
}
