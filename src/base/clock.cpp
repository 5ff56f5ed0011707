// The program's clock: the wall clock, or a time fixed by a test.
#include "base/clock.h"

#include <ctime>
#include <mutex>

namespace clock_ {
namespace {

// Hands out the current time from one optional shared value guarded by a mutex, falling back to
// the system clock while that value is empty, and converts time points to and from local calendar
// fields.
std::mutex fixedMutex;
std::optional<TimePoint> fixedTime;

}  // namespace

TimePoint now() {
  {
    std::lock_guard lock(fixedMutex);
    if (fixedTime) return *fixedTime;
  }
  return std::chrono::system_clock::now();
}

void setFixed(std::optional<TimePoint> t) {
  std::lock_guard lock(fixedMutex);
  fixedTime = t;
}

Civil toCivil(TimePoint t) {
  std::time_t secs = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
  std::tm tm{};
  localtime_r(&secs, &tm);
  return Civil{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

TimePoint fromCivil(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A value of -1 lets mktime work out daylight saving itself; mktime also normalises fields, so 0
  // March becomes the last day of February.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace clock_
