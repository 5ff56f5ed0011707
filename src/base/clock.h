// The one source of "today" and "now" for the whole program, so that tests can set the time.
#pragma once

#include <chrono>
#include <optional>

namespace clock_ {

using TimePoint = std::chrono::system_clock::time_point;

// The local wall-clock time, or the fixed time a test has set.
TimePoint now();

// Fixes the clock at `t` (tests); std::nullopt returns to the wall clock.
void setFixed(std::optional<TimePoint> t);

// Local civil time of `t` broken down (year, month 1-12, day, hour, minute, second, weekday 0=Sunday).
struct Civil {
  int year, month, day, hour, minute, second, weekday;
};
Civil toCivil(TimePoint t);
TimePoint fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace clock_
