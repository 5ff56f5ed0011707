#include "xbase/JumpRoads.h"

#include <algorithm>
#include <bit>

namespace xb {

// A run is timed from each jump to the next, the caller's work between them included: timing the read
// alone misranks the roads, as a pread leaves the caches and address translations cooler for what follows
// it. The longest gap of a run is left out (the process put off the processor, or an operator's pause), and
// so is the making present of a stretch's pages, which a stretch pays once. The mapping is left only for a
// pread cheaper by a quarter, and taken back as soon as it costs no more, as it makes no call. Trials come
// rarer while the steady road holds: a run of preads costs its calls, a run through a cold mapping its time.
bool JumpRoads::pread(std::uint64_t now, Shared* shared) {
  const std::uint64_t gap = now - last_;
  const std::uint64_t worked = gap - std::min(gap, spent_);
  const bool watched = step_ == 0 && spacing_ != 0;
  if (timing_) {
    sum_ += worked;
    most_ = std::max(most_, worked);
  }
  last_ = now;
  spent_ = 0;
  timing_ = false;
  if (step_ == 0) {
    if (spacing_ == 0) {
      // A data set opened after others found a road takes it, and tries no sooner than they would: every
      // trial of a road that holds costs a run of preads, which a day's many short data sets would repeat.
      // It watches its jumps against what they found, should the machine have changed since.
      const std::uint8_t found = shared ? shared->road.load(std::memory_order_relaxed) : std::uint8_t(Unknown);
      steadyPread_ = (found & 3) == Pread;
      spacing_ = (found & 3) == Unknown ? kFirstTrialAfter : std::uint32_t(1) << (found >> 2);
      untilTrial_ = spacing_;
      if ((found & 3) != Unknown) {
        steadyFound_ = shared->steadyCost.load(std::memory_order_relaxed);
        otherFound_ = shared->otherCost.load(std::memory_order_relaxed);
      }
    } else if (watched && watch(worked)) {
      untilTrial_ = 1;
    }
    if (--untilTrial_ != 0) return steadyPread_;
    step_ = 1;
    runLeft_ = steadyPread_ ? kMappedWarming + kTrialRun : kTrialRun;
    sum_ = most_ = 0;
  } else if (runLeft_ == 0) {
    const std::uint64_t cost = (sum_ - most_) / (kTrialRun - 1);
    sum_ = most_ = 0;
    if (step_ == 1) {
      otherCost_ = cost;
      step_ = 2;
      runLeft_ = kTrialRun;
    } else {
      step_ = 0;
      settle(otherCost_, cost);
      if (shared) {
        shared->steadyCost.store(std::uint32_t(std::min<std::uint64_t>(steadyFound_, UINT32_MAX)),
                                 std::memory_order_relaxed);
        shared->otherCost.store(std::uint32_t(std::min<std::uint64_t>(otherFound_, UINT32_MAX)),
                                std::memory_order_relaxed);
        shared->road.store(std::uint8_t((steadyPread_ ? Pread : Mapping) | std::countr_zero(spacing_) << 2),
                           std::memory_order_relaxed);
      }
      untilTrial_ = spacing_;
      return steadyPread_;
    }
  }
  --runLeft_;
  timing_ = runLeft_ < kTrialRun;
  return step_ == 1 ? !steadyPread_ : steadyPread_;
}

// After a trial: the run of the other road cost `otherCost` ticks a jump, the steady road's `steadyCost`.
void JumpRoads::settle(std::uint64_t otherCost, std::uint64_t steadyCost) {
  const bool change = steadyPread_ ? otherCost <= steadyCost : otherCost * 4 < steadyCost * 3;
  if (change) {
    steadyPread_ = !steadyPread_;
    spacing_ = kTrialAfterChange;
    std::swap(otherCost, steadyCost);
  } else {
    spacing_ = std::min(2 * spacing_, steadyPread_ ? kPreadTrialsAtMost : kMappedTrialsAtMost);
  }
  steadyFound_ = steadyCost;
  otherFound_ = otherCost;
  watched_ = 0;
  watchSum_ = watchMost_ = 0;
}

// One jump between trials, `worked` ticks since the last. True when the look it ends finds the mapping dearer
// than a pread was at the last trial, and dearer by half than it was itself: the pread is tried now, which
// costs a run of preads. A look's longest gap is left out, and each gap counts at most eight times the dearer
// road's cost, so that an operator's pauses between lookups turn nothing; the half keeps a mapping that grew
// a little dearer, and was found still the cheaper, from being tried after every look. A pread road is not
// watched: its cost is its call's, and a try of the mapping from it costs thousands of jumps through a
// mapping that may be cold, which a look's noise beside a busy machine would set off again and again.
bool JumpRoads::watch(std::uint64_t worked) {
  if (otherFound_ == 0 || steadyPread_) return false;
  worked = std::min(worked, 8 * std::max(steadyFound_, otherFound_));
  watchSum_ += worked;
  watchMost_ = std::max(watchMost_, worked);
  if (++watched_ < kWatchRun) return false;
  const std::uint64_t cost = (watchSum_ - watchMost_) / (kWatchRun - 1);
  watched_ = 0;
  watchSum_ = watchMost_ = 0;
  return cost > otherFound_ && 2 * cost > 3 * steadyFound_;
}

}  // namespace xb
