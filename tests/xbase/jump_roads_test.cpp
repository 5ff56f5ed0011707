// The choice between a jump's two roads, against a made-up clock: each jump costs what its road costs in the
// world the case describes, and the choice must settle on the cheaper one, come back when the world changes,
// and not be turned by one long pause.
#include "xbase/JumpRoads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>

using namespace xb;

namespace {

// Drives `jumps` jumps through `roads`; jump i's read and the work after it take `cost(i, pread)` ticks.
// Counts the jumps read with pread from `countFrom` on.
struct World {
  JumpRoads roads;
  JumpRoads::Shared* shared = nullptr;
  std::uint64_t clock = 1000;
  std::uint64_t jumpsDone = 0;

  std::uint64_t run(std::uint64_t jumps, const std::function<std::uint64_t(std::uint64_t, bool)>& cost,
                    std::uint64_t countFrom = 0) {
    std::uint64_t preads = 0;
    for (std::uint64_t i = 0; i < jumps; ++i, ++jumpsDone) {
      const bool pread = roads.pread(clock, shared);
      if (i >= countFrom && pread) ++preads;
      clock += cost(jumpsDone, pread);
    }
    return preads;
  }
};

auto flat(std::uint64_t mapped, std::uint64_t pread) {
  return [=](std::uint64_t, bool byPread) { return byPread ? pread : mapped; };
}

struct Case {
  const char* what;
  std::uint64_t mapped, pread;
  bool settlesOnPread;
};

class JumpRoadsSettle : public ::testing::TestWithParam<Case> {};

// After the first trials, nearly every jump takes the cheaper road; the mapping is kept where pread wins by
// less than a quarter, as it makes no call. A pread road still tries the mapping now and then, and a mapping
// road pays only its trials' runs of preads.
TEST_P(JumpRoadsSettle, TakesTheCheaperRoad) {
  const Case c = GetParam();
  World w;
  const std::uint64_t jumps = 400000;
  const std::uint64_t preads = w.run(jumps, flat(c.mapped, c.pread), 100000);
  const double share = double(preads) / double(jumps - 100000);
  if (c.settlesOnPread)
    EXPECT_GT(share, 0.7) << c.what;
  else
    EXPECT_LT(share, 0.002) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Worlds, JumpRoadsSettle,
                         ::testing::Values(Case{"the mapping half the pread", 2000, 4000, false},
                                           Case{"alike", 4000, 4000, false},
                                           Case{"pread a fifth cheaper", 5000, 4000, false},
                                           Case{"pread a third of the mapping", 12000, 4000, true},
                                           Case{"pread half the mapping", 8000, 4000, true}));

// The world turns: a build starts beside the process (the mapping dearer), then stops. The road follows
// both ways within a few trials.
TEST(JumpRoads, FollowsTheMachineBothWays) {
  World w;
  w.run(100000, flat(2000, 4000));
  EXPECT_LT(w.run(100000, flat(2000, 4000)), 200u);
  w.run(100000, flat(15000, 4000));
  EXPECT_GT(w.run(100000, flat(15000, 4000)), 70000u);
  w.run(200000, flat(2000, 4000));
  EXPECT_LT(w.run(100000, flat(2000, 4000)), 200u);
}

// A mapping that grows cheap only as it is used (its page tables coming into the caches), which preads do
// not warm: cold, it is dearer than the pread, so the road goes to pread, and a short try of the mapping
// from there would always find it cold. The try is long enough to warm it, and the road comes back.
TEST(JumpRoads, ComesBackToAMappingThatNeedsWarming) {
  World w;
  std::uint64_t warmth = 0;  // mapped jumps so far
  auto warming = [&](std::uint64_t, bool pread) -> std::uint64_t {
    if (pread) return 4000;
    warmth = std::min<std::uint64_t>(warmth + 1, 3000);
    return warmth >= 3000 ? 1500 : 12000;
  };
  w.run(300000, warming);
  EXPECT_LT(w.run(100000, warming), 2000u);
}

// One long pause in a timed run (the process put off the processor, an operator at the telephone) is left
// out of the run's cost: it turns no choice.
TEST(JumpRoads, OnePauseTurnsNothing) {
  World w;
  std::uint64_t pauses = 0;
  auto paused = [&](std::uint64_t i, bool pread) -> std::uint64_t {
    // Every 257th jump waits a second's worth of ticks: at most one in a run of 64.
    if (i % 257 == 0) return ++pauses, 2000000000;
    return pread ? 4000 : 2000;
  };
  EXPECT_LT(w.run(400000, paused, 100000), 600u);
}

// Data sets of one process share what they found: a new one starts on the road the others settled on; the
// first finds none, and tries only once the mapping had time to warm.
TEST(JumpRoads, ANewDataSetStartsOnTheProcesssRoad) {
  JumpRoads::Shared shared;
  World first;
  first.shared = &shared;
  EXPECT_EQ(first.run(JumpRoads::kFirstTrialAfter - 1, flat(15000, 4000)), 0u);
  first.run(100000, flat(15000, 4000));
  EXPECT_EQ(shared.road.load() & 3, JumpRoads::Pread);

  World second;
  second.shared = &shared;
  EXPECT_EQ(second.run(1000, flat(15000, 4000)), 1000u);
}

// Where the mapping held for long, a data set opened later (a window's lookup, a day's report) starts from
// the process's spacing of trials too: it pays no run of preads at its first thousands of jumps.
TEST(JumpRoads, ALaterDataSetTriesNoSoonerThanTheProcess) {
  JumpRoads::Shared shared;
  World first;
  first.shared = &shared;
  first.run(500000, flat(2000, 4000));
  World later;
  later.shared = &shared;
  EXPECT_EQ(later.run(60000, flat(2000, 4000)), 0u);
}

// The machine grew busy after the process settled on the mapping (a build started beside it): a data set
// opened then, on the process's road and its long spacing, finds its jumps dearer than the pread was and
// tries at once, and so does one whose world turns while it waits for its next trial. Where the mapping grew
// dearer but is still the cheaper, the road stays and is not tried again at every look.
TEST(JumpRoads, ARoadGrownDearTriesAtOnce) {
  JumpRoads::Shared shared;
  World first;
  first.shared = &shared;
  first.run(500000, flat(2000, 4000));
  ASSERT_EQ(shared.road.load() & 3, JumpRoads::Mapping);

  World opened;
  opened.shared = &shared;
  EXPECT_GT(opened.run(30000, flat(15000, 4000), 10000), 10000u);

  World waiting;
  waiting.run(500000, flat(2000, 4000));
  EXPECT_GT(waiting.run(30000, flat(15000, 4000), 10000), 10000u);

  World dearer;
  dearer.run(500000, flat(2000, 4000));
  EXPECT_LT(dearer.run(100000, flat(5000, 4000)), 200u);
}

}  // namespace
