// The figures of a benchmark program. A figure keeps the wall and CPU time of every call it timed, its aim
// and whether the work it timed was done. At the end the program prints, per figure, the mean, median and
// 95th percentile of the CPU time of one call with the first (cold) call beside them, judges the aim on the
// mean CPU time, and exits non-zero, naming the figure, when a figure's work was not done: a figure that
// timed nothing (no rows found, no document sent) would otherwise pass its aim.
//
// Every figure ends in one line for scripts:
//   BENCH <figure> ours_ns=<mean wall> ours_cpu_ns=<mean CPU> cpu_median_ns=<> cpu_p95_ns=<> cpu_first_ns=<>
//         calls=<n> aim_cpu_ns=<aim or -> verdict=<ok|over|no-aim|not-done>
// and the program with "BENCH-RESULT figures=<n> over=<n> not_done=<n>".
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchClock.h"

// The size a benchmark program runs at: `--quick` runs on a tenth of the rows, and every program says which
// size it ran so that a quick figure is never taken for the full size.
inline bool quickRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--quick") == 0) return true;
  return false;
}

// What a print wrote: the size of a file in bytes and its lines, 0 for a file that is not there.
inline long long fileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : static_cast<long long>(size);
}
inline long long fileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  long long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

class Figures {
 public:
  struct Figure {
    std::string name;
    double aimMs = 0;  // the aim for the mean CPU time of one call; 0 when the figure has none
    std::vector<Timed> calls;
    std::vector<std::string> notDone;  // what the figure's work lacked
    std::string note;                  // what the work was, printed under the table
  };

  // `quick` is printed with the figures.
  explicit Figures(bool quick) : quick_(quick) {
    std::printf("size: %s\n", quick ? "--quick (a tenth of the rows; not the full size)" : "full");
  }

  // Times `n` calls run(0) ... run(n - 1) one by one; the first is the cold call. Returns the mean.
  template <typename F>
  Timed time(const std::string& name, double aimMs, int n, F&& run) {
    Figure& f = figure(name, aimMs);
    profile(name, true);
    for (int i = 0; i < n; ++i) {
      const Stopwatch s;
      run(i);
      f.calls.push_back(s.elapsed());
    }
    profile(name, false);
    return mean(f);
  }

  // Calls too short to time one by one (a few microseconds, where reading the CPU clock costs as much as
  // the call): `batches` stretches of `perBatch` calls each, every stretch counted as its mean call.
  template <typename F>
  Timed timeBatches(const std::string& name, double aimMs, int batches, int perBatch, F&& run) {
    Figure& f = figure(name, aimMs);
    profile(name, true);
    int i = 0;
    for (int b = 0; b < batches; ++b) {
      const Stopwatch s;
      for (int k = 0; k < perBatch; ++k) run(i++);
      f.calls.push_back(s.elapsed() / perBatch);
    }
    profile(name, false);
    return mean(f);
  }

  // One call the program timed itself, added to the figure `name`.
  const Timed& add(const std::string& name, double aimMs, const Timed& call) {
    Figure& f = figure(name, aimMs);
    f.calls.push_back(call);
    return call;
  }

  // The work check of a figure: when `done` is false the figure is reported as not done and the program
  // ends non-zero.
  bool check(const std::string& name, bool done, const std::string& what) {
    if (!done) {
      figure(name, 0).notDone.push_back(what);
      std::fprintf(stderr, "NOT DONE %s: %s\n", name.c_str(), what.c_str());
    }
    return done;
  }
  bool expect(const std::string& name, long long got, long long want, const char* what) {
    return check(name, got == want,
                 std::string(what) + ": " + std::to_string(got) + ", expected " + std::to_string(want));
  }
  bool atLeast(const std::string& name, long long got, long long least, const char* what) {
    return check(name, got >= least,
                 std::string(what) + ": " + std::to_string(got) + ", expected at least " + std::to_string(least));
  }

  // What the figure's work was ("69,999 recipients"), printed under the table.
  void note(const std::string& name, const std::string& text) { figure(name, 0).note = text; }

  static Timed mean(const Figure& f) {
    Timed sum;
    for (const Timed& t : f.calls) sum += t;
    return f.calls.empty() ? Timed{} : sum / static_cast<long long>(f.calls.size());
  }

  // The CPU time of one call at quantile q (0.5 the median, 0.95 the 95th percentile; nearest rank).
  static long long cpuQuantileNs(const Figure& f, double q) {
    if (f.calls.empty()) return 0;
    std::vector<long long> cpu;
    for (const Timed& t : f.calls) cpu.push_back(t.cpuNs);
    std::sort(cpu.begin(), cpu.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(cpu.size())));
    return cpu[std::clamp<std::size_t>(rank, 1, cpu.size()) - 1];
  }

  // Prints the table and the scripts' lines; the program's exit status: 1 when a figure's work was not done.
  int finish() const {
    const int width = 34;
    std::printf("%-*s %6s %11s %11s %11s %11s %11s %9s  %s\n", width, "figure (CPU ms a call)", "calls", "mean",
                "median", "p95", "first", "mean wall", "aim", "verdict");
    int over = 0, notDone = 0;
    for (const Figure& f : figures_) {
      const Timed m = mean(f);
      const Verdict verdict = verdictOf(f);
      over += verdict == Verdict::Over;
      notDone += verdict == Verdict::NotDone;
      char aim[32] = "-";
      if (f.aimMs > 0) std::snprintf(aim, sizeof aim, "%g", f.aimMs);
      std::printf("%-*s %6zu %11.3f %11.3f %11.3f %11.3f %11.3f %9s  %s\n", width, f.name.c_str(), f.calls.size(),
                  cpuMs(m), cpuQuantileNs(f, 0.5) / 1e6, cpuQuantileNs(f, 0.95) / 1e6,
                  f.calls.empty() ? 0.0 : cpuMs(f.calls.front()), wallMs(m), aim, verdictName(verdict));
    }
    for (const Figure& f : figures_) {
      if (!f.note.empty()) std::printf("  %s: %s\n", f.name.c_str(), f.note.c_str());
      for (const std::string& what : f.notDone) std::printf("  NOT DONE %s: %s\n", f.name.c_str(), what.c_str());
    }
    for (const Figure& f : figures_) {
      const Timed m = mean(f);
      char aim[32] = "-";
      if (f.aimMs > 0) std::snprintf(aim, sizeof aim, "%lld", static_cast<long long>(f.aimMs * 1e6));
      std::printf(
          "BENCH %s ours_ns=%lld ours_cpu_ns=%lld cpu_median_ns=%lld cpu_p95_ns=%lld cpu_first_ns=%lld calls=%zu "
          "aim_cpu_ns=%s verdict=%s\n",
          f.name.c_str(), wallNs(m), m.cpuNs, cpuQuantileNs(f, 0.5), cpuQuantileNs(f, 0.95),
          f.calls.empty() ? 0LL : f.calls.front().cpuNs, f.calls.size(), aim, verdictName(verdictOf(f)));
    }
    std::printf("BENCH-RESULT size=%s figures=%zu over=%d not_done=%d\n", quick_ ? "quick" : "full",
                figures_.size(), over, notDone);
    std::fflush(stdout);
    return notDone > 0 ? 1 : 0;
  }

 private:
  // Profiling one figure alone: with ORV_BENCH_PROFILE=<figure> and ORV_BENCH_PERF_CTL=<fifo>, the fifo of
  // `perf record --control fifo:<fifo> -D -1`, perf records only while that figure's calls run.
  static void profile(const std::string& name, bool on) {
    const char* wanted = std::getenv("ORV_BENCH_PROFILE");
    const char* fifo = std::getenv("ORV_BENCH_PERF_CTL");
    if (!wanted || !fifo || name != wanted) return;
    if (std::FILE* ctl = std::fopen(fifo, "w")) {
      std::fputs(on ? "enable\n" : "disable\n", ctl);
      std::fclose(ctl);
    }
  }

  Figure& figure(const std::string& name, double aimMs) {
    for (Figure& f : figures_)
      if (f.name == name) {
        if (aimMs > 0) f.aimMs = aimMs;
        return f;
      }
    figures_.push_back({name, aimMs, {}, {}, {}});
    return figures_.back();
  }

  enum class Verdict { NotDone, NoAim, Ok, Over };
  static Verdict verdictOf(const Figure& f) {
    if (!f.notDone.empty() || f.calls.empty()) return Verdict::NotDone;
    if (f.aimMs <= 0) return Verdict::NoAim;
    return cpuMs(mean(f)) <= f.aimMs ? Verdict::Ok : Verdict::Over;
  }
  // The words the scripts read.
  static const char* verdictName(Verdict v) {
    switch (v) {
      case Verdict::NotDone: return "not-done";
      case Verdict::NoAim: return "no-aim";
      case Verdict::Ok: return "ok";
      case Verdict::Over: return "over";
    }
    return "not-done";
  }

  bool quick_;
  std::deque<Figure> figures_;  // a deque: a figure added while another is timed leaves its reference valid
};
