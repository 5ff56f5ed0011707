// Date and time routines over the stored texts. Positions in the texts count CP949 bytes, as the
// tables hold them.
#include "base/dates.h"

#include "codec/codec.h"
#include "base/textutil.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace {

// The years a date value holds (the clock counts nanoseconds, from 1678 to 2262); a date text outside
// them is unreadable, as a date the platform rejects.
constexpr int kFirstYear = 1700;
constexpr int kLastYear = 2200;

using textutil::trimmedView;

// The text as the tables hold it, so that character positions count bytes of the code page.
std::string onDisk(std::string_view text) {
  std::string out;
  if (!codec::tryToCp949(text, out)) out.assign(text);
  return out;
}

// Characters `first`..`first + count - 1` (1-based) of the text, shorter or empty past its end.
std::string_view chars(std::string_view s, std::size_t first, std::size_t count) {
  if (first - 1 >= s.size()) return {};
  return s.substr(first - 1, count);
}

// A number part of a date or time: blanks around it are allowed, anything else unreadable reads as 0.
int number(std::string_view part) {
  part = trimmedView(part);
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return 0;
  return value;
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::string twoDigits(std::int64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

// Seconds of the day of "HH:MM" or "HH:MM:SS".
std::int64_t secondsOfDay(std::string_view time) {
  std::string t(time);
  if (t.size() == 5) t += ":00";
  return number(chars(t, 1, 2)) * 3600LL + number(chars(t, 4, 2)) * 60LL + number(chars(t, 7, 2));
}

std::string hms(std::int64_t seconds) {
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds % 3600 / 60) + ":" + twoDigits(seconds % 60);
}

// A two-digit year in the century window that holds today: the hundred years starting at the latest
// multiple of fifty that lies at least fifty years back (1950-2049 until 2049, then 2000-2099).
std::string fourDigitYear(std::string_view yy) {
  if (yy.size() != 2 || yy[0] < '0' || yy[0] > '9' || yy[1] < '0' || yy[1] > '9') return "20" + std::string(yy);
  int start = (clock_::toCivil(clock_::now()).year - 50) / 50 * 50;
  int year = start + ((yy[0] - '0') * 10 + (yy[1] - '0') - start % 100 + 100) % 100;
  return std::to_string(year);
}

}  // namespace

std::string DateToText(DateValue date) {
  clock_::Civil c = clock_::toCivil(date);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", c.year, c.month, c.day);
  return buf;
}

DateValue StrToDateSafe(std::string_view text) {
  std::string s = onDisk(text);
  int year = number(chars(s, 1, 4));
  int month = number(chars(s, 6, 2));
  int day = number(chars(s, 9, 2));
  // A day past the month's end becomes its last day. Compared as numbers: as text a one-digit day
  // ("2024.03.5") would count as past the end.
  if (month >= 1 && month <= 12 && year >= 1) day = std::min(day, daysInMonth(year, month));
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day >= 32)
    return clock_::now();
  return clock_::fromCivil(year, month, day);
}

int YearOfDate(DateValue date) { return clock_::toCivil(date).year; }
int MonthOfDate(DateValue date) { return clock_::toCivil(date).month; }
int DayOfDate(DateValue date) { return clock_::toCivil(date).day; }

std::string DayOfWeekName(DateValue date) {
  static const char* const names[] = {"일", "월", "화", "수", "목", "금", "토"};
  return names[clock_::toCivil(date).weekday];
}

std::string DaysInMonthText(std::string_view text) {
  std::string s = onDisk(text);
  int month = number(chars(s, 6, 2));
  if (month < 1 || month > 12) return {};
  return std::to_string(daysInMonth(number(chars(s, 1, 4)), month));
}

std::string PrevDayText(std::string_view text) {
  clock_::Civil c = clock_::toCivil(StrToDateSafe(text));
  return DateToText(clock_::fromCivil(c.year, c.month, c.day - 1));
}

std::string NextDayText(std::string_view text) {
  clock_::Civil c = clock_::toCivil(StrToDateSafe(text));
  return DateToText(clock_::fromCivil(c.year, c.month, c.day + 1));
}

std::string TimeDiff(std::string_view from, std::string_view to) {
  std::string_view f = trimmedView(from), t = trimmedView(to);
  if (f.size() < 4 || t.size() < 4) return "12:00:00";
  std::int64_t start = secondsOfDay(f), end = secondsOfDay(t);
  if (end < start) end += 86400;
  return hms(end - start);
}

std::string TimeDiffSigned(std::string_view a, std::string_view b) {
  std::int64_t x = secondsOfDay(a) - secondsOfDay(b);
  return x < 0 ? "-" + hms(-x) : hms(x);
}

std::string NormalizeDate(std::string_view text) {
  std::string u(trimmedView(text));
  auto replaceAll = [&u](std::string_view what, std::string_view with) {
    for (std::size_t at = u.find(what); at != std::string::npos; at = u.find(what, at + with.size()))
      u.replace(at, what.size(), with);
  };
  replaceAll("년", ".");
  replaceAll("월", ".");
  replaceAll("일", "");
  replaceAll("-", ".");
  replaceAll("/", ".");
  std::string s;
  if (!codec::tryToCp949(u, s)) return std::string(text);

  const std::string year = std::to_string(clock_::toCivil(clock_::now()).year);
  auto pointAt = [&s](std::size_t pos) { return pos <= s.size() && s[pos - 1] == '.'; };
  auto part = [&s](std::size_t first, std::size_t count) { return std::string(chars(s, first, count)); };
  const std::size_t n = s.size();
  std::string r;
  if (n == 3 && pointAt(2))
    r = year + ".0" + part(1, 1) + ".0" + part(3, 1);
  else if (n == 4 && pointAt(2))
    r = year + ".0" + s;
  else if (n == 4 && pointAt(3))
    r = year + "." + part(1, 2) + ".0" + part(4, 1);
  else if (n == 5 && pointAt(3))
    r = year + "." + s;
  else if (n == 7 && pointAt(5))
    r = s + ".01";
  else if (n == 8 && pointAt(5) && pointAt(8))
    r = s + "01";
  else if (n == 8 && pointAt(3) && pointAt(6))
    r = fourDigitYear(part(1, 2)) + part(3, 6);
  else if (n == 8 && pointAt(5) && pointAt(7))
    r = part(1, 4) + ".0" + part(6, 1) + ".0" + part(8, 1);
  else if (n == 9 && pointAt(5) && pointAt(7))
    r = part(1, 4) + ".0" + part(6, 1) + "." + part(8, 2);
  else if (n == 9 && pointAt(5) && pointAt(8))
    r = part(1, 4) + "." + part(6, 2) + ".0" + part(9, 1);
  else
    r = s;
  if (r.size() == 10) return codec::toUtf8(r);
  return std::string(text);
}
