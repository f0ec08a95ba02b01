#include "simulator/engine/sweep/coverage_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "simulator/random.h"
#include "tests/coverage_test_support.h"

namespace sammelbilder {
namespace {

// On a stream of 16384 draws a period, so that the runs asked for go round
// the lap of pack boundaries many times: packs whose largest power of two
// is 1 to 2^10 (laps of 16384 down to 16 packs), albums whose runs take one
// pack or several, on 1, 2, 3 and 7 threads, from several states.
TEST(CoverageRunsTest, ShortPeriodGivesTheRunsOfThePlainWalk) {
  struct RunsCase {
    uint32_t album;
    uint32_t pack;
    uint64_t runs;
    uint32_t origin_seed;
  };
  const RunsCase cases[] = {
      {18, 61, 40000, 0},    {18, 62, 20000, 77}, {17, 60, 9000, 0},
      {16, 56, 5000, 16383}, {14, 48, 3000, 5},   {25, 96, 2000, 0},
      {45, 192, 1000, 1234}, {80, 384, 700, 0},   {140, 768, 600, 9},
      {250, 1536, 500, 0},   {175, 1024, 400, 3}, {2, 1, 30000, 0},
      {10, 304, 3000, 4242}, {1, 5, 20000, 0},    {300, 1000, 100, 11},
  };
  for (const RunsCase& c : cases) {
    uint32_t walked_seed = c.origin_seed;
    const PackStatistics walked = ReferenceRuns<PackStatistics, ShortStream>(
        walked_seed, c.album, c.pack, c.runs);
    for (unsigned threads : {1u, 2u, 3u, 7u}) {
      // The lap marked at once, and a few hundred boundaries at a time.
      const uint64_t stretch = threads % 2 == 0 ? kStretchBoundaries : 300;
      SCOPED_TRACE(testing::Message()
                   << "album " << c.album << ", pack " << c.pack << ", "
                   << c.runs << " runs from " << c.origin_seed << ", "
                   << threads << " threads, stretches of " << stretch);
      SweepControl control;
      const auto swept = RunsByCoverage<ShortStream>(
          c.origin_seed, {c.album, c.pack, c.runs}, threads, control, stretch);
      ASSERT_TRUE(swept.has_value());
      EXPECT_EQ(swept->statistics, walked);
      EXPECT_EQ(swept->seed_after, walked_seed);
    }
  }
}

// Every pack count, as the second program asks for them, with the album's
// first pictures there when each run starts or not.
TEST(CoverageRunsTest, EveryPackCountAsThePlainWalk) {
  struct RunsCase {
    CoverageRunsShape runs;
    uint32_t origin_seed;
  };
  const RunsCase cases[] = {
      {{18, 61, 40000}, 0},       {{18, 61, 40000, 5}, 3},
      {{25, 96, 2000, 24}, 0},    {{140, 768, 600, 70}, 9},
      {{17, 40, 5000, 0}, 16383}, {{300, 1000, 100, 150}, 11},
  };
  for (const RunsCase& c : cases) {
    uint32_t walked_seed = c.origin_seed;
    const CountedRuns walked = ReferenceRuns<CountedRuns, ShortStream>(
        walked_seed, c.runs.album_size, c.runs.pack_size, c.runs.run_count,
        c.runs.present);
    for (unsigned threads : {1u, 3u}) {
      SCOPED_TRACE(testing::Message()
                   << "album " << c.runs.album_size << ", pack "
                   << c.runs.pack_size << ", " << c.runs.run_count << " runs, "
                   << c.runs.present << " there, from " << c.origin_seed << ", "
                   << threads << " threads");
      SweepControl control;
      const auto swept = RunsByCoverage<ShortStream, CountedRuns>(
          c.origin_seed, c.runs, threads, control, 500);
      ASSERT_TRUE(swept.has_value());
      EXPECT_EQ(swept->statistics, walked);
      EXPECT_EQ(swept->seed_after, walked_seed);
    }
  }
}

TEST(CoverageRunsTest, TooManyGapsGiveNothing) {
  SweepControl control;
  control.found_limit = 1000;
  EXPECT_FALSE(RunsByCoverage<ShortStream>(0, {18, 20, 1000}, 3, control));
}

// On the program's stream a sweep that outgrows its gaps leaves the stream
// and the runs counted as they were, so that the chain can make the runs.
TEST(CoverageRunsTest, GivingUpLeavesTheStreamForTheChain) {
  RandomSource random;
  random.set_seed(4321);
  std::atomic<uint64_t> runs_done{0};
  EXPECT_FALSE(MakeRunsByCoverage<CountedRuns>({1000, 20, 100000}, random, 3,
                                               &runs_done, 1000));
  EXPECT_EQ(random.seed(), 4321u);
  EXPECT_EQ(runs_done, 0u);
}

}  // namespace
}  // namespace sammelbilder
