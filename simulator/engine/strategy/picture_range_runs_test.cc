/*
 * Checks the split on its own, then whole runs against the reference. The split test walks the
 * ranges in order and carries the end of one to the start of the next, so a gap, an overlap or an
 * empty range fails. The run tests are repeated for each pair of engine variant and thread count,
 * and compare the statistics, the random source and the count of runs done.
 */
#include "simulator/engine/strategy/picture_range_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <tuple>

#include "simulator/engine/paths/engine_paths.h"
#include "tests/engine_cases.h"

namespace sammelbilder {
namespace {

// The rows cover a single block (63 and 64), a second block holding one picture (65), a count
// above the blocks there are (640 has 10, so 16 gives 10), a count that does not divide them (1000
// has 16 for 7) and a count of 0, which is taken as 1.
TEST(SplitAlbumTest, AlignedRangesThatCoverTheAlbum) {
  const struct {
    uint32_t album_size;
    unsigned count;
    size_t expected_ranges;
  } cases[] = {
      {1, 4, 1},         {63, 16, 1},         {64, 16, 1},       {65, 16, 2},
      {640, 1, 1},       {640, 3, 3},         {640, 16, 10},     {1000, 7, 7},
      {1 << 20, 16, 16}, {536870909, 16, 16}, {536870909, 0, 1},
  };
  for (const auto& c : cases) {
    const std::string input = "album " + std::to_string(c.album_size) + ", " +
                              std::to_string(c.count) + " ranges";
    const std::vector<PictureRange> ranges = SplitAlbum(c.album_size, c.count);
    ASSERT_EQ(ranges.size(), c.expected_ranges) << input;
    uint32_t next = 0, narrowest = UINT32_MAX, widest = 0;
    for (const PictureRange& range : ranges) {
      EXPECT_EQ(range.first, next) << input;
      EXPECT_EQ(range.first % CollectionEngine::kRangeAlignment, 0u) << input;
      EXPECT_LT(range.first, range.last) << input;
      next = range.last;
      // The last range is left out of the widths because the album's end may cut its final block
      // short.
      if (&range != &ranges.back()) {
        narrowest = std::min(narrowest, range.last - range.first);
        widest = std::max(widest, range.last - range.first);
      }
    }
    EXPECT_EQ(next, c.album_size) << input;
    // Whole blocks of 64 shared out evenly, the last range perhaps shorter.
    if (ranges.size() > 2) {
      // Shares of the blocks rounded down differ by at most one block. Two ranges would leave a
      // single width, with nothing to compare it to.
      EXPECT_LE(widest - narrowest, CollectionEngine::kRangeAlignment) << input;
    }
  }
}

using Variant = std::tuple<EngineVariant, unsigned>;

class PictureRangeRunsTest : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no engine is made for a variant that
    // gives a reason.
    if (const std::string reason = UnavailableReason(variant());
        !reason.empty())
      GTEST_SKIP() << reason;
  }

  const EngineVariant& variant() const { return std::get<0>(GetParam()); }
  unsigned threads() const { return std::get<1>(GetParam()); }

  // The runs walked by picture ranges give the reference's statistics and
  // leave the random source where the reference leaves it.
  void ExpectSameAsReference(const EngineCase& c) {
    auto engine = MakeEngine(variant(), c);
    // The qualified name is needed: inside the class the plain one finds this method, which hides
    // the function of the namespace.
    sammelbilder::ExpectSameAsReference(c, [&](RandomSource& random) {
      std::atomic<uint64_t> runs_done{0};
      const PackStatistics statistics = WalkRunsByPictureRanges(
          *engine, c.run_count, random, threads(), &runs_done);
      EXPECT_EQ(runs_done, c.run_count) << c.Describe();
      return statistics;
    });
  }
};

TEST_P(PictureRangeRunsTest, MatchesReferenceOnRandomInputs) {
  // The fixed seed depends on the thread count alone, so a failure can be repeated and all engine
  // variants with the same thread count get the same inputs.
  std::mt19937 generator(threads() * 7919 + 11);
  std::uniform_int_distribution<uint32_t> any_seed;
  for (int i = 0; i < 60; ++i) {
    const uint32_t album_size = LogUniform(generator, 3999);
    // Packs reach past twice the album, so that some runs can end within their first pack, with
    // draws left over after the completing one.
    const uint32_t pack_size = std::uniform_int_distribution<uint32_t>(
        1, 2 * album_size + 5)(generator);
    const uint32_t run_count =
        std::uniform_int_distribution<uint32_t>(1, 4)(generator);
    const uint32_t seed = any_seed(generator);
    ExpectSameAsReference({seed, album_size, pack_size, run_count});
    // Stops at the first input that fails, rather than reporting up to 60 of them.
    if (HasFailure()) return;
  }
}

TEST_P(PictureRangeRunsTest, MatchesReferenceAtRangeEdges) {
  // Albums just around multiples of the range alignment, and one that
  // splits into more ranges than there are threads.
  for (uint32_t album_size : {63u, 64u, 65u, 127u, 128u, 129u, 64u * 7 + 1})
    ExpectSameAsReference({album_size * 31, album_size, 3, 3});
  // With packs of one draw the run ends on the completing draw itself, so a count wrong by one
  // draw changes the packs.
  ExpectSameAsReference({0, 2000, 1, 2});
}

INSTANTIATE_TEST_SUITE_P(
    AllVariants, PictureRangeRunsTest,
    testing::Combine(testing::ValuesIn(AllEngineVariants()),
                     testing::Values(1u, 2u, 3u, 7u)),
    [](const testing::TestParamInfo<Variant>& info) {
      // The thread count in the name keeps the four tests of a variant apart, as test names must
      // be unique.
      return VariantName(std::get<0>(info.param)) +
             std::to_string(std::get<1>(info.param)) + "Threads";
    });

}  // namespace
}  // namespace sammelbilder
