#include "simulator/engine/sweep/multi_pack_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "simulator/engine/stream/random_jump.h"
#include "tests/coverage_test_support.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

// About one boundary in `one_in` of a lap takes 2 to max_packs packs.
std::vector<MultiPackRun> HashedMultiPackRuns(uint64_t lap_packs,
                                              uint32_t one_in,
                                              uint32_t max_packs) {
  std::vector<MultiPackRun> runs;
  for (uint64_t t = 0; t < lap_packs; ++t) {
    // The generator's states serve as a hash of the boundary.
    const uint32_t hash = JumpAhead(0x2545F491, t * 2654435761u);
    if (hash % one_in == 0)
      runs.push_back(
          {static_cast<uint32_t>(t), 2 + (hash >> 8) % (max_packs - 1)});
  }
  return runs;
}

// Marks the runs of `multi_pack_runs` that lie in the stretch.
MarkMultiPackRuns MarkFrom(const std::vector<MultiPackRun>& multi_pack_runs) {
  return [&multi_pack_runs](MultiPackStretch& stretch) {
    for (const MultiPackRun& run : multi_pack_runs)
      if (run.boundary >= stretch.first &&
          run.boundary - stretch.first < stretch.count)
        stretch.Mark(run.boundary, run.packs);
    stretch.SortLonger();
  };
}

// The chain run by run: each run takes the packs of its boundary's entry,
// or one.
PackStatistics ChainRunByRun(const std::vector<MultiPackRun>& multi_pack_runs,
                             uint64_t lap_packs, uint64_t run_count) {
  std::map<uint64_t, uint32_t> packs_at;
  for (const MultiPackRun& run : multi_pack_runs)
    packs_at[run.boundary] = run.packs;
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
// multi-pack run at all; each marked as one stretch and in stretches of a word,
// of less and of more, so that multi-pack runs cross from one into the next.
TEST(MultiPackScanTest, MatchesTheChainRunByRun) {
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
    const std::vector<MultiPackRun> multi_pack_runs =
        HashedMultiPackRuns(c.lap_packs, c.one_in, c.max_packs);
    const PackStatistics expected =
        ChainRunByRun(multi_pack_runs, c.lap_packs, c.run_count);
    for (uint64_t stretch :
         {kStretchBoundaries, uint64_t{64}, uint64_t{37}, uint64_t{1000}}) {
      EXPECT_EQ(ScanRunsInPackOrder(MarkFrom(multi_pack_runs), c.lap_packs,
                                    c.run_count, stretch),
                expected)
          << "stretches of " << stretch;
    }
  }
}

TEST(MultiPackScanTest, RunsWithoutLongOnesAreCountedNotWalked) {
  const uint64_t runs = 2147483647;
  const std::vector<MultiPackRun> none;
  EXPECT_EQ(ScanRunsInPackOrder(MarkFrom(none), uint64_t{1} << 32, runs),
            (PackStatistics{1, 1, static_cast<int64_t>(runs), runs}));
  EXPECT_EQ(ScanRunsInPackOrder(MarkFrom(none), 8, runs),
            (PackStatistics{1, 1, static_cast<int64_t>(runs), runs}));
}

// Every position of a gap lands on its boundary with the packs of the
// largest coverage there, for packs with no factor 2 up to more factors
// than the period has, on one thread and on several, the lap in one
// stretch and in several.
TEST(MultiPackScanTest, GapsMarkTheBoundariesAtTheirPositions) {
  for (uint32_t pack : {1u, 7u, 6u, 40u, 1024u, 3u << 12, 5u << 14, 3u << 15}) {
    const uint64_t lap = LapPacksOfPeriod(pack, ShortStream::kPeriodBits);
    // Gaps of every length up to past three packs, some overlapping, some
    // covering no multiple of the step.
    CoverageGaps gaps;
    for (uint32_t i = 0; i < ShortStream::kPeriod; i += 97 + i % 13) {
      const uint32_t last = std::min<uint32_t>(
          i + i % 41, static_cast<uint32_t>(ShortStream::kPeriod - 1));
      gaps.push_back({i, last, last - i + pack + 1 + (i * 37) % (3 * pack)});
    }
    std::map<uint64_t, uint32_t> packs_at_boundary;
    for (uint64_t t = 0; t < lap; ++t) {
      const uint64_t position = t * pack % ShortStream::kPeriod;
      uint64_t coverage = 0;
      for (const CoverageGap& gap : gaps)
        if (gap.first <= position && position <= gap.last)
          coverage = std::max(coverage, gap.CoverageAt(position));
      if (coverage > 0)
        packs_at_boundary[t] =
            static_cast<uint32_t>((coverage + pack - 1) / pack);
    }
    for (unsigned threads : {1u, 3u}) {
      for (uint64_t stretch_boundaries : {lap, (lap + 2) / 3}) {
        SCOPED_TRACE(testing::Message()
                     << "pack " << pack << ", " << threads
                     << " threads, stretches of " << stretch_boundaries);
        const GapMultiPackRuns mark(gaps, pack, ShortStream::kPeriodBits,
                                    threads);
        std::map<uint64_t, uint32_t> marked;
        for (uint64_t first = 0; first < lap; first += stretch_boundaries) {
          MultiPackStretch stretch;
          stretch.Reset(first, std::min(stretch_boundaries, lap - first));
          mark(stretch);
          for (uint64_t i = 0; i < stretch.count; ++i)
            if (stretch.Marked(first + i)) marked[first + i] = 2;
          for (size_t i = 0; i < stretch.longer.size(); ++i) {
            if (i > 0) {
              EXPECT_LT(stretch.longer[i - 1].boundary,
                        stretch.longer[i].boundary);
            }
            marked[stretch.longer[i].boundary] = stretch.longer[i].packs;
          }
        }
        EXPECT_EQ(marked, packs_at_boundary);
      }
    }
  }
}

// On the program's stream: the multi-pack runs of the first boundaries, found
// by walking forward from each, settle the same runs as the plain reference,
// from state 0 and from elsewhere, with 1 to 2^10 as the largest power of
// two in the pack.
TEST(MultiPackScanTest, SettlesTheRunsOfThePlainReference) {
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
    std::vector<MultiPackRun> multi_pack_runs;
    for (uint64_t t = 0; t < kBoundaries; ++t) {
      const uint64_t coverage = ForwardCoverage<ProgramStream>(
          JumpAhead(c.origin_seed, t * c.pack), c.album);
      if (coverage > c.pack)
        multi_pack_runs.push_back(
            {static_cast<uint32_t>(t),
             static_cast<uint32_t>((coverage + c.pack - 1) / c.pack)});
    }
    ASSERT_FALSE(multi_pack_runs.empty());
    const PackStatistics scanned = ScanRunsInPackOrder(
        MarkFrom(multi_pack_runs), LapPacksOfPeriod(c.pack, 32), kRuns);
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
