/*
 * Checks the gap sweep against a slow reference that walks forward from each kept position until
 * the album is complete. The sweep yields gaps and the reference coverages, so the gaps are first
 * unfolded into positions, each with its largest coverage, and the two ascending lists must then
 * be equal. Pieces of the period are compared on the program's stream, whole periods on a short
 * stream with several thread counts. The last test drives the sweep past its limit of gaps.
 */
#include "simulator/engine/sweep/coverage_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "tests/coverage_test_support.h"

namespace sammelbilder {
namespace {

// One past the last 32-bit position, hence 64 bits wide: pieces give it as their exclusive end.
constexpr uint64_t kFullPeriod = uint64_t{1} << 32;

// A position whose coverage exceeds the threshold.
struct MultiPackRunStart {
  uint32_t step_index;  // the position divided by the sweep's step
  uint32_t coverage;

  friend bool operator==(const MultiPackRunStart&,
                         const MultiPackRunStart&) = default;
};

// The positions first .. last-1 that are multiples of the step and whose
// coverage exceeds the threshold, found by walking forward from each.
template <typename Stream>
std::vector<MultiPackRunStart> WalkedMultiPackRunStarts(uint32_t origin_seed,
                                                        SweepShape shape,
                                                        uint64_t first,
                                                        uint64_t last) {
  std::vector<MultiPackRunStart> starts;
  for (uint64_t s = first; s < last; ++s) {
    if (s % shape.step != 0) continue;
    // Each position is walked from its own state, sharing nothing with the sweep's table of last
    // draws. The walk knows only the album size, so a shape with pictures present beforehand would
    // not match it.
    const uint64_t coverage =
        ForwardCoverage<Stream>(Stream::Jump(origin_seed, s), shape.album_size);
    if (coverage > shape.threshold)
      starts.push_back({static_cast<uint32_t>(s / shape.step),
                        static_cast<uint32_t>(coverage)});
  }
  return starts;
}

// The positions that the gaps cover (multiples of `step`), each with the
// largest coverage the gaps give it.
std::vector<MultiPackRunStart> CoveredPositions(const CoverageGaps& gaps,
                                                uint32_t step) {
  // Gaps of different pictures overlap, and a gap across a piece border is kept in two parts, so
  // positions are compared instead of gaps. With threshold 5, gaps {10, 12, 8} and {11, 14, 9}
  // give position 11 the coverages 7 and 9, and 9 stays. The map's order is that of the walk.
  std::map<uint64_t, uint64_t> coverage_at;
  for (const CoverageGap& gap : gaps) {
    EXPECT_LE(gap.first, gap.last);
    // The counter has 64 bits because a gap can end at 2^32 - 1, where a 32-bit one would wrap to
    // 0 and never pass the end.
    for (uint64_t s = gap.first; s <= gap.last; ++s)
      if (s % step == 0)
        coverage_at[s] = std::max(coverage_at[s], gap.CoverageAt(s));
  }
  std::vector<MultiPackRunStart> starts;
  for (const auto& [position, coverage] : coverage_at)
    starts.push_back({static_cast<uint32_t>(position / step),
                      static_cast<uint32_t>(coverage)});
  return starts;
}

template <typename Stream>
std::vector<MultiPackRunStart> SweptMultiPackRunStarts(uint32_t origin_seed,
                                                       SweepShape shape,
                                                       uint64_t first,
                                                       uint64_t last) {
  PieceSweep<Stream> piece(origin_seed, shape, first, last);
  CoverageGaps found;
  SweepControl control;
  // The default limit cannot be passed, so the sweep must run to its end.
  EXPECT_TRUE(piece.Sweep(found, control));
  // Pictures count as last seen at the piece's start, and gaps are cut at its last position, even
  // where the closing draw lies beyond.
  for (const CoverageGap& gap : found) {
    EXPECT_GE(gap.first, first);
    EXPECT_LT(gap.last, last);
  }
  return CoveredPositions(found, shape.step);
}

struct PieceCase {
  uint32_t origin_seed;
  SweepShape shape;
  uint64_t first;
  uint64_t last;
};

// Pieces at both edges of the period (the last one walks on past it into
// the next period) and inside it, steps that skip positions, a piece that
// starts between two multiples of its step, and a threshold of 0 that
// keeps every position.
void ExpectPieceMatchesForwardWalks(const PieceCase& c) {
  SCOPED_TRACE(testing::Message()
               << "origin " << c.origin_seed << ", album " << c.shape.album_size
               << ", threshold " << c.shape.threshold << ", step "
               << c.shape.step << ", positions " << c.first << " to "
               << c.last);
  const std::vector<MultiPackRunStart> walked =
      WalkedMultiPackRunStarts<ProgramStream>(c.origin_seed, c.shape, c.first,
                                              c.last);
  // Two empty lists would agree without testing anything.
  ASSERT_FALSE(walked.empty());
  EXPECT_EQ(SweptMultiPackRunStarts<ProgramStream>(c.origin_seed, c.shape,
                                                   c.first, c.last),
            walked);
}

TEST(CoverageSweepTest, PieceOfTheProgramStreamMatchesForwardWalks) {
  // The third piece starts at 1 modulo 4, so its first kept position is 123456792. The last one
  // spans many blocks of draws but keeps only 292 positions.
  const PieceCase cases[] = {
      {0, {50, 200, 1}, 0, 3000},
      {0, {50, 200, 1}, kFullPeriod - 3000, kFullPeriod},
      {0x9E3779B9, {50, 230, 4}, 123456789, 123456789 + 4000},
      {12345, {7, 12, 1}, kFullPeriod - 500, kFullPeriod},
      {777, {1000, 7000, 8}, uint64_t{1} << 31, (uint64_t{1} << 31) + 1600},
      {5, {3, 0, 1}, kFullPeriod - 100, kFullPeriod},
      {0xFFFFFFFF, {64, 250, 1024}, kFullPeriod - 300000, kFullPeriod},
  };
  for (const PieceCase& c : cases) ExpectPieceMatchesForwardWalks(c);
}

TEST(CoverageSweepTest, PiecesAtRandomPositionsMatchForwardWalks) {
  // The fixed seed gives the same pieces on every run.
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 8; ++i) {
    const uint64_t first = random() % kFullPeriod;
    const uint32_t step = uint32_t{1} << (random() % 4);
    ExpectPieceMatchesForwardWalks({static_cast<uint32_t>(random()),
                                    {30, 100, step},
                                    first,
                                    std::min(first + 1000, kFullPeriod)});
  }
}

TEST(CoverageSweepTest, WholeShortPeriodOnSeveralThreadsMatchesForwardWalks) {
  struct PeriodCase {
    uint32_t origin_seed;
    SweepShape shape;
  };
  const PeriodCase cases[] = {
      {0, {10, 25, 1}},
      {4321, {40, 150, 4}},
      {16383, {3, 0, 1}},
      {99, {200, 1200, 64}},
  };
  for (const PeriodCase& c : cases) {
    const std::vector<MultiPackRunStart> walked =
        WalkedMultiPackRunStarts<ShortStream>(c.origin_seed, c.shape, 0,
                                              ShortStream::kPeriod);
    ASSERT_FALSE(walked.empty());
    // Each thread count cuts the period into up to four pieces per thread, so 7 threads move the
    // borders to 28 pieces.
    for (unsigned threads : {1u, 2u, 3u, 7u}) {
      SCOPED_TRACE(testing::Message()
                   << "album " << c.shape.album_size << ", threshold "
                   << c.shape.threshold << ", step " << c.shape.step << ", "
                   << threads << " threads");
      // Atomic because the pieces report from several threads. Draws past a piece's end are not
      // reported, so the sum is exactly the period.
      std::atomic<uint64_t> swept{0};
      SweepControl control;
      control.on_swept = [&](uint64_t positions) { swept += positions; };
      const auto found =
          SweepPeriod<ShortStream>(c.origin_seed, c.shape, threads, control);
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(CoveredPositions(*found, c.shape.step), walked);
      EXPECT_EQ(swept.load(), ShortStream::kPeriod);
    }
  }
}

TEST(CoverageSweepTest, GivesUpWhenTheGapsPassTheLimit) {
  for (unsigned threads : {1u, 3u}) {
    // A fresh control each time, since its count of gaps and its stop flag are not reset by a
    // sweep.
    SweepControl control;
    control.found_limit = 100;
    // Ten pictures need at least ten draws, so every position exceeds the threshold of 5 and gaps
    // abound. The pieces add to one count, and passing the limit yields no list at all, not a
    // partial one.
    const auto found =
        SweepPeriod<ShortStream>(0, {10, 5, 1}, threads, control);
    EXPECT_FALSE(found.has_value()) << threads << " threads";
  }
}

}  // namespace
}  // namespace sammelbilder
