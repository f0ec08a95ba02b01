#include "simulator/engine/long_run_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "simulator/engine/coverage_test_support.h"
#include "simulator/engine/random_jump.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

// About one boundary in `one_in` of a lap takes 2 to max_packs packs.
std::vector<LongRun> HashedLongRuns(uint64_t lap_packs, uint32_t one_in,
                                    uint32_t max_packs) {
  std::vector<LongRun> runs;
  for (uint64_t t = 0; t < lap_packs; ++t) {
    // The generator's states serve as a hash of the boundary.
    const uint32_t hash = JumpAhead(0x2545F491, t * 2654435761u);
    if (hash % one_in == 0)
      runs.push_back(
          {static_cast<uint32_t>(t), 2 + (hash >> 8) % (max_packs - 1)});
  }
  return runs;
}

// The chain run by run: each run takes the packs of its boundary's entry,
// or one.
PackStatistics ChainRunByRun(const std::vector<LongRun>& long_runs,
                             uint64_t lap_packs, uint64_t run_count) {
  std::map<uint64_t, uint32_t> packs_at;
  for (const LongRun& run : long_runs) packs_at[run.boundary] = run.packs;
  PackStatistics statistics;
  uint64_t at = 0;
  for (uint64_t run = 0; run < run_count; ++run) {
    const auto found = packs_at.find(at % lap_packs);
    const uint32_t packs = found == packs_at.end() ? 1 : found->second;
    statistics.AddRun(packs);
    at += packs;
  }
  return statistics;
}

// Laps of one boundary, of two with runs longer than the lap, short laps
// gone round many times, runs that end at a lap's end, and a lap with no
// long run at all.
TEST(LongRunScanTest, MatchesTheChainRunByRun) {
  struct ScanCase {
    uint64_t lap_packs;
    uint32_t one_in;
    uint32_t max_packs;
    uint64_t run_count;
  };
  const ScanCase cases[] = {
      {1, 1, 3, 50},         {2, 1, 5, 77},       {2, 2, 5, 1000},
      {16, 3, 4, 10000},     {64, 5, 2, 64},      {64, 5, 2, 65},
      {4096, 7, 3, 20000},   {4096, 50, 9, 4096}, {1000, 1000000, 2, 3000},
      {100000, 2, 3, 90000},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "lap " << c.lap_packs << ", one in "
                                    << c.one_in << ", runs " << c.run_count);
    const std::vector<LongRun> long_runs =
        HashedLongRuns(c.lap_packs, c.one_in, c.max_packs);
    EXPECT_EQ(ScanRunsInPackOrder(long_runs, c.lap_packs, c.run_count),
              ChainRunByRun(long_runs, c.lap_packs, c.run_count));
  }
}

TEST(LongRunScanTest, RunsWithoutLongOnesAreCountedNotWalked) {
  const uint64_t runs = 2147483647;
  EXPECT_EQ(ScanRunsInPackOrder({}, uint64_t{1} << 32, runs),
            (PackStatistics{1, 1, static_cast<int64_t>(runs), runs}));
  EXPECT_EQ(ScanRunsInPackOrder({}, 8, runs),
            (PackStatistics{1, 1, static_cast<int64_t>(runs), runs}));
}

// Every boundary lands on its position, for packs with no factor 2 up to
// more factors than the period has.
TEST(LongRunScanTest, BoundariesLieAtTheirPositions) {
  for (uint32_t pack : {1u, 7u, 6u, 40u, 1024u, 3u << 12, 5u << 14, 3u << 15}) {
    const uint64_t lap = LapPacksOfPeriod(pack, ShortStream::kPeriodBits);
    const uint64_t step = ShortStream::kPeriod / lap;
    std::vector<LongRunStart> starts;
    for (uint32_t i = 0; i < lap; i += 1 + i % 5)
      starts.push_back({i, pack + 1 + (i * 37) % (3 * pack)});
    // In two pieces, as a sweep gives them.
    const size_t half = starts.size() / 2;
    const std::vector<LongRun> runs =
        LongRunsInPackOrder({{starts.begin(), starts.begin() + half},
                             {starts.begin() + half, starts.end()}},
                            pack, ShortStream::kPeriodBits);
    ASSERT_EQ(runs.size(), starts.size());
    std::map<uint64_t, uint32_t> packs_at_position;
    for (const LongRunStart& start : starts)
      packs_at_position[start.step_index * step] =
          (start.coverage + pack - 1) / pack;
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pack " << pack << ", run " << i);
      if (i > 0) {
        EXPECT_LT(runs[i - 1].boundary, runs[i].boundary);
      }
      const uint64_t position =
          uint64_t{runs[i].boundary} * pack % ShortStream::kPeriod;
      ASSERT_EQ(packs_at_position.count(position), 1u);
      EXPECT_EQ(runs[i].packs, packs_at_position[position]);
    }
  }
}

// On the program's stream: the long runs of the first boundaries, found by
// walking forward from each, settle the same runs as the plain reference,
// from state 0 and from elsewhere, with 1 to 2^10 as the largest power of
// two in the pack.
TEST(LongRunScanTest, SettlesTheRunsOfThePlainReference) {
  struct ReferenceCase {
    uint32_t album;
    uint32_t pack;
    uint32_t origin_seed;
  };
  const ReferenceCase cases[] = {
      {18, 61, 0},    {18, 62, 0x12345678}, {17, 60, 3},
      {16, 56, 0},    {14, 48, 0xFFFFFFFF}, {25, 96, 0},
      {45, 192, 99},  {80, 384, 0},         {140, 768, 0xABCDEF01},
      {250, 1536, 0}, {175, 1024, 0},       {460, 3072, 0x0BADCAFE},
  };
  constexpr uint32_t kRuns = 300;
  constexpr uint64_t kBoundaries = 4 * kRuns;
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "album " << c.album << ", pack "
                                    << c.pack << ", seed " << c.origin_seed);
    std::vector<LongRun> long_runs;
    for (uint64_t t = 0; t < kBoundaries; ++t) {
      const uint64_t coverage = ForwardCoverage<ProgramStream>(
          JumpAhead(c.origin_seed, t * c.pack), c.album);
      if (coverage > c.pack)
        long_runs.push_back(
            {static_cast<uint32_t>(t),
             static_cast<uint32_t>((coverage + c.pack - 1) / c.pack)});
    }
    ASSERT_FALSE(long_runs.empty());
    const PackStatistics scanned =
        ScanRunsInPackOrder(long_runs, LapPacksOfPeriod(c.pack, 32), kRuns);
    ASSERT_LT(scanned.total_packs, static_cast<int64_t>(kBoundaries));
    RandomSource random;
    random.set_seed(c.origin_seed);
    EXPECT_EQ(scanned, ReferenceSimulate(random, c.album, c.pack, kRuns));
    EXPECT_EQ(JumpAhead(c.origin_seed, scanned.total_packs * c.pack),
              random.seed());
  }
}

}  // namespace
}  // namespace sammelbilder
