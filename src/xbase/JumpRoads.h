// Which of two roads a data set's single-row jumps take: a copy out of the file's mapping, or a pread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace xb {

// Quiet, a row copied out of the mapping costs less than its pread and makes no call. Beside other work on
// a virtual machine (a build of several compilers, say) the same copy was seen to cost three to five times
// the pread, with no page fault: the mapping's page tables, walked afresh for each far-apart row, no longer
// stay in the processor's caches, where the kernel's copy reads through its own large pages. Which holds is
// found by trying: now and then a run of jumps by each road, and the jumps take the one that cost less.
// Between trials the mapping's jumps are watched: when they grow dearer than a pread was found to cost (a
// build started beside the process, or a data set opened on the mapping another found before the machine
// grew busy), the next trial comes at once rather than after the thousands of jumps the spacing allows.
class JumpRoads {
public:
  // The jumps of a timed run; of a run through the mapping while pread is the road, the jumps before the
  // timed ones, which bring the page tables back into the caches as a day's jumps would; the jumps of a data
  // set before its first trial (the mapping may be fresh: it has time to warm) and after a change of road;
  // the most jumps between trials while each road holds (a run of preads costs its calls).
  static constexpr std::uint32_t kTrialRun = 64;
  static constexpr std::uint32_t kMappedWarming = 4032;
  static constexpr std::uint32_t kFirstTrialAfter = 8192;
  static constexpr std::uint32_t kTrialAfterChange = 1024;
  static constexpr std::uint32_t kMappedTrialsAtMost = 262144;
  static constexpr std::uint32_t kPreadTrialsAtMost = 16384;
  // The jumps of one look at the mapping's cost between trials.
  static constexpr std::uint32_t kWatchRun = 1024;
  enum Road : std::uint8_t { Unknown = 0, Mapping = 1, Pread = 2 };

  // What the data sets of one file in a process found (may be shared by several threads' data sets): the
  // road in the low two bits of `road`, the jumps between trials as a power of two above them; the ticks a
  // jump cost by the road kept and by the other at the last trial (0: none yet).
  struct Shared {
    std::atomic<std::uint8_t> road{Unknown};
    std::atomic<std::uint32_t> steadyCost{0}, otherCost{0};
  };

  // The clock runs are timed by: the processor's tick counter where it has one that reads in a few cycles
  // (a jump costs a microsecond or two), else the monotonic clock.
  static std::uint64_t ticks() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
  }

  // True: this jump reads with pread. `now`: ticks of a steady clock as the jump begins. `shared`: what the
  // process's other data sets of the file found, which a data set starts from and tells (may be null).
  bool pread(std::uint64_t now, Shared* shared);
  // Ticks this jump spent on what the mapping pays once (a stretch's pages made present): not its cost.
  void spent(std::uint64_t ticks) { spent_ += ticks; }

private:
  void settle(std::uint64_t otherCost, std::uint64_t steadyCost);
  bool watch(std::uint64_t worked);
  bool steadyPread_ = false;      // the road between trials
  std::uint32_t untilTrial_ = 0;  // jumps before the next trial
  std::uint32_t spacing_ = 0;     // jumps between trials (0: no jump yet)
  // A trial: a run of jumps by the other road, then one by the steady road (step 1, 2; 0 between).
  std::uint8_t step_ = 0;
  std::uint32_t runLeft_ = 0;
  bool timing_ = false;  // the last jump is a timed one: the ticks up to this one count
  std::uint64_t last_ = 0, sum_ = 0, most_ = 0, otherCost_ = 0, spent_ = 0;
  // What the last trial found a jump to cost by each road (0: none yet), and the look under way at the
  // mapping since.
  std::uint64_t steadyFound_ = 0, otherFound_ = 0;
  std::uint32_t watched_ = 0;
  std::uint64_t watchSum_ = 0, watchMost_ = 0;
};

}  // namespace xb
