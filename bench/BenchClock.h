// The wall clock and the peak memory the benchmark programs report their figures in.
#pragma once

#include <sys/resource.h>

#include <chrono>

using Clock = std::chrono::steady_clock;

// Nanoseconds since `t`.
inline long long since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
}

// The process's peak resident memory so far, in MB.
inline long peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}
