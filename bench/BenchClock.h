// The wall clock, the process's CPU time and the peak memory the benchmark programs report their figures in.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>

using Clock = std::chrono::steady_clock;

// Nanoseconds since `t`.
inline long long since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
}

// The CPU time of the whole process (every thread, user and system) so far, in nanoseconds. Beside a
// wall-clock figure it tells what the work itself cost when other work shares the machine.
inline long long cpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The wall-clock and CPU time of one stretch of work.
struct Timed {
  Clock::duration wall{};
  long long cpuNs = 0;
};

// What reading the clocks costs in CPU time. Reading the CPU clock is a system call (a microsecond or two on
// these machines); a stretch between two readings carries about one reading's cost, the end of the first and
// the start of the second, which the median of empty stretches measures. Taken once before main.
inline const long long kCpuReadNs = [] {
  long long between[201];
  for (long long& b : between) {
    const long long first = cpuNs();
    (void)Clock::now();  // as a stretch reads the wall clock at its start and end
    (void)Clock::now();
    b = cpuNs() - first;
  }
  std::nth_element(std::begin(between), std::begin(between) + 100, std::end(between));
  return between[100];
}();

// Started where the work starts; elapsed() is the work's wall and CPU time so far. The CPU clock is read
// outside the wall clock's stretch, so that its system call never lengthens the wall figure of short work,
// and its own cost is taken off the CPU figure.
struct Stopwatch {
  long long cpu = cpuNs();
  Clock::time_point wall = Clock::now();
  Timed elapsed() const {
    const Clock::duration w = Clock::now() - wall;
    const long long c = cpuNs() - cpu - kCpuReadNs;
    return {w, c > 0 ? c : 0};
  }
};

// The process's peak resident memory since the start or the last resetPeak(), in MB. The kernel keeps a
// resettable high-water mark (VmHWM) beside the lifetime one, so that a figure measured after a large fill
// shows its own peak and not the fill's.
inline long peakMb() {
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    if (kb >= 0) return kb / 1024;
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// Starts a new high-water mark at the present resident size.
inline void resetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The mean time of `n` calls run(0) ... run(n-1), in nanoseconds.
template <typename F>
long long meanNs(int n, F&& run) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < n; ++i) run(i);
  return since(start) / n;
}

// ---- figures in wall and CPU time together: a program keeps a Timed per figure where it kept nanoseconds,
// so that the CPU time always covers exactly the stretches its wall time covers.

inline long long wallNs(const Timed& t) { return std::chrono::duration_cast<std::chrono::nanoseconds>(t.wall).count(); }
inline double wallMs(const Timed& t) { return wallNs(t) / 1e6; }
inline double cpuMs(const Timed& t) { return t.cpuNs / 1e6; }

// A figure timed in several stretches sums both times.
inline Timed& operator+=(Timed& sum, const Timed& t) {
  sum.wall += t.wall;
  sum.cpuNs += t.cpuNs;
  return sum;
}
inline Timed operator+(Timed a, const Timed& b) { return a += b; }

// Per operation, in whole nanoseconds like the wall figures always were.
inline Timed operator/(const Timed& t, long long n) {
  return {std::chrono::nanoseconds(wallNs(t) / n), t.cpuNs / n};
}
inline Timed& operator/=(Timed& t, long long n) { return t = t / n; }

// The mean wall and CPU time of `n` calls run(0) ... run(n-1).
template <typename F>
Timed meanTimed(int n, F&& run) {
  const Stopwatch start;
  for (int i = 0; i < n; ++i) run(i);
  return start.elapsed() / n;
}

// The tables of figures against their aims: "figure / time (ms) / cpu (ms) / aim (ms)", the first column
// `width` wide. aimCells() leaves the line open for a note after it.
inline void printAimHeader(int width) {
  std::printf("%-*s %14s %10s %10s\n", width, "figure", "time (ms)", "cpu (ms)", "aim (ms)");
}
inline void aimCells(int width, const char* what, const Timed& t, const char* aim) {
  std::printf("%-*s %14.3f %10.3f %10s", width, what, wallMs(t), cpuMs(t), aim);
}
inline void printAimRow(int width, const char* what, const Timed& t, const char* aim) {
  aimCells(width, what, t, aim);
  std::printf("\n");
}

// One figure's line for the scripts that compare runs: "BENCH <name> ours_ns=<wall> ours_cpu_ns=<cpu>".
inline void printBench(const char* name, const Timed& t) {
  std::printf("BENCH %s ours_ns=%lld ours_cpu_ns=%lld\n", name, wallNs(t), t.cpuNs);
}
