#include "simulator/engine/collection_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "simulator/engine/engine_paths.h"
#include "simulator/engine/run_end.h"
#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

using EngineVariant = std::tuple<EnginePath, MarkLayout>;

class CollectionEngineTest : public testing::TestWithParam<EngineVariant> {
 protected:
  void SetUp() override {
    if (!PathAvailable(std::get<EnginePath>(GetParam())))
      GTEST_SKIP() << "this processor cannot take this path";
  }

  std::unique_ptr<CollectionEngine> MakeEngine(uint32_t album_size,
                                               uint32_t pack_size) {
    auto [path, layout] = GetParam();
    return MakeCollectionEngine(album_size, pack_size, path, layout);
  }

  // Runs the engine and the reference from the same seed and compares the
  // statistics and where each leaves the random source.
  void ExpectSameAsReference(uint32_t seed, uint32_t album_size,
                             uint32_t pack_size, uint32_t run_count) {
    RandomSource engine_random, reference_random;
    engine_random.set_seed(seed);
    reference_random.set_seed(seed);
    const PackStatistics actual =
        MakeEngine(album_size, pack_size)->Simulate(engine_random, run_count);
    const PackStatistics expected =
        ReferenceSimulate(reference_random, album_size, pack_size, run_count);
    const std::string input = "seed " + std::to_string(seed) + ", album " +
                              std::to_string(album_size) + ", pack " +
                              std::to_string(pack_size) + ", runs " +
                              std::to_string(run_count);
    EXPECT_EQ(actual.min_packs, expected.min_packs) << input;
    EXPECT_EQ(actual.max_packs, expected.max_packs) << input;
    EXPECT_EQ(actual.total_packs, expected.total_packs) << input;
    EXPECT_EQ(engine_random.seed(), reference_random.seed()) << input;
  }
};

struct RunByRunExample {
  uint32_t album_size;
  uint32_t pack_size;
  std::vector<int64_t> packs_per_run;
};

// The runs of a fresh process, made one at a time through one random source
// so that each run goes on where the previous one stopped.
TEST_P(CollectionEngineTest, KnownRunsOfAFreshProcess) {
  const RunByRunExample examples[] = {
      {2, 1, {3, 3, 8, 3, 2}},
      {3, 2, {5, 2, 2, 5, 2, 3}},
      {10, 1, {43}},
      {10, 5, {9, 6, 7, 5, 6, 6, 4, 6, 6, 9}},
  };
  for (const RunByRunExample& example : examples) {
    auto engine = MakeEngine(example.album_size, example.pack_size);
    RandomSource random;
    std::vector<int64_t> packs_per_run;
    for (size_t run = 0; run < example.packs_per_run.size(); ++run)
      packs_per_run.push_back(engine->Simulate(random, 1).total_packs);
    EXPECT_EQ(packs_per_run, example.packs_per_run)
        << "album " << example.album_size << ", pack " << example.pack_size;
  }
}

TEST_P(CollectionEngineTest, KnownStatisticsOfAFreshProcess) {
  struct Example {
    uint32_t album_size, pack_size, run_count;
    PackStatistics statistics;
  };
  const Example examples[] = {
      {6, 1, 1000, {6, 45, 14882, 1000}},
      {640, 5, 100, {595, 1542, 88215, 100}},
  };
  for (const Example& example : examples) {
    RandomSource random;
    EXPECT_EQ(MakeEngine(example.album_size, example.pack_size)
                  ->Simulate(random, example.run_count),
              example.statistics)
        << "album " << example.album_size;
  }
}

// A size between 1 and `largest`, spread evenly over the orders of magnitude.
uint32_t LogUniform(std::mt19937& generator, uint32_t largest) {
  std::uniform_real_distribution<double> exponent(0, std::log(largest + 1.0));
  return std::clamp<uint32_t>(
      static_cast<uint32_t>(std::exp(exponent(generator))), 1, largest);
}

// Random albums, packs (also far larger than the album) and run counts from
// random seeds, with the run count held down where the reference is slow.
TEST_P(CollectionEngineTest, MatchesReferenceOnRandomInputs) {
  std::mt19937 generator(20240611);
  std::uniform_int_distribution<uint32_t> any_seed;
  constexpr double kWorkPerCase = 1e5;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t album_size = LogUniform(generator, 3000);
    const uint32_t pack_size = i % 10 == 0
                                   ? LogUniform(generator, 100000)
                                   : LogUniform(generator, 3 * album_size + 8);
    const double draws_per_run =
        album_size * (std::log(album_size) + 1) + pack_size;
    const double scans_per_run =
        2.0 * album_size * album_size / pack_size + album_size;
    const uint32_t run_limit = static_cast<uint32_t>(
        std::clamp(kWorkPerCase / (draws_per_run + scans_per_run), 1.0, 300.0));
    ExpectSameAsReference(any_seed(generator), album_size, pack_size,
                          LogUniform(generator, run_limit));
    if (HasFailure()) return;
  }
}

TEST_P(CollectionEngineTest, MatchesReferenceOnLongRuns) {
  const struct {
    uint32_t seed, album_size, pack_size, run_count;
  } cases[] = {
      {0, 1, 1000000, 3},    {7, 3, 1000000, 4},  {0, 1, 1, 5000},
      {99, 2, 1, 3000},      {12345, 2500, 1, 2}, {0xFFFFFFFF, 20000, 64, 2},
      {424242, 640, 5, 100}, {5, 50000, 5000, 1},
  };
  for (const auto& c : cases)
    ExpectSameAsReference(c.seed, c.album_size, c.pack_size, c.run_count);
}

// Albums around the word and vector widths, packs of one draw, of a few,
// and of more draws than a run needs, each over several thousand draws, so
// that runs cross the blocks of draws that small albums are walked in.
TEST_P(CollectionEngineTest, MatchesReferenceAroundWordWidths) {
  const uint32_t album_sizes[] = {1, 2, 31, 32, 33, 63, 64, 65};
  const uint32_t pack_sizes[] = {1, 2, 5, 64, 65, 5000};
  uint32_t seed = 11;
  for (uint32_t album_size : album_sizes) {
    for (uint32_t pack_size : pack_sizes) {
      const double draws_per_run =
          std::max<double>(album_size * (std::log(album_size) + 1), pack_size);
      const auto run_count =
          static_cast<uint32_t>(std::clamp(20000 / draws_per_run, 3.0, 5000.0));
      seed = seed * 2654435761u + 1;
      ExpectSameAsReference(seed, album_size, pack_size, run_count);
      if (HasFailure()) return;
    }
  }
}

// Runs that end exactly at the end of a vector of draws or of a block of
// them: from a fresh process, album 2 with packs of 1 has runs ending at
// draw 64 * k and 2048 * k for several k among its first 5000 runs (checked
// here, so that the case keeps covering them).
TEST_P(CollectionEngineTest, RunsEndingAtVectorAndBlockBoundaries) {
  RandomSource reference_random;
  uint64_t draws = 0, at_vector_ends = 0, at_block_ends = 0;
  for (int run = 0; run < 5000; ++run) {
    draws += ReferenceSimulate(reference_random, 2, 1, 1).total_packs;
    at_vector_ends += draws % 64 == 0;
    at_block_ends += draws % 2048 == 0;
  }
  ASSERT_GE(at_vector_ends, 10u);
  ASSERT_GE(at_block_ends, 1u);
  ExpectSameAsReference(0, 2, 1, 5000);
  for (uint32_t runs : {1u, 2u, 3u, 700u})  // walks that stop mid-block
    ExpectSameAsReference(0, 2, 1, runs);
}

// Large albums, where the reference would take too long: every variant must
// agree with the portable engine with byte marks, which the tests above hold
// against the reference.
TEST_P(CollectionEngineTest, MatchesPortableEngineOnLargeAlbums) {
  const struct {
    uint32_t seed, album_size, pack_size, run_count;
  } cases[] = {
      {0, 300000, 5, 2}, {31337, 1000003, 1, 1}, {1, 70000, 250000, 3}};
  for (const auto& c : cases) {
    RandomSource random, portable_random;
    random.set_seed(c.seed);
    portable_random.set_seed(c.seed);
    const PackStatistics actual =
        MakeEngine(c.album_size, c.pack_size)->Simulate(random, c.run_count);
    const PackStatistics expected =
        MakeCollectionEngine(c.album_size, c.pack_size, EnginePath::kPortable,
                             MarkLayout::kBytes)
            ->Simulate(portable_random, c.run_count);
    EXPECT_EQ(actual, expected) << "album " << c.album_size;
    EXPECT_EQ(random.seed(), portable_random.seed())
        << "album " << c.album_size;
  }
}

// One engine serves simulation after simulation, with the marks left over
// from the last one, or from a walk of a range, ignored.
TEST_P(CollectionEngineTest, ServesSimulationsAfterRangeWalks) {
  auto engine = MakeEngine(5000, 6);
  RandomSource random, reference_random;
  for (uint32_t run_count : {3u, 1u, 2u}) {
    engine->DrawsToCompleteRange(run_count, {64, 4096});
    const PackStatistics actual = engine->Simulate(random, run_count);
    EXPECT_EQ(actual, ReferenceSimulate(reference_random, 5000, 6, run_count))
        << "runs " << run_count;
    EXPECT_EQ(random.seed(), reference_random.seed());
  }
}

// A run walked in picture ranges ends where the whole run ends: at the pack
// that holds the latest of the ranges' completing draws.
TEST_P(CollectionEngineTest, RangesCompleteWhereTheRunCompletes) {
  const struct {
    uint32_t seed, album_size, pack_size;
    std::vector<uint32_t> boundaries;  // inner range boundaries
  } cases[] = {
      {0, 640, 5, {}},
      {7, 640, 5, {64, 128, 576}},
      {99, 1000, 3, {64, 64, 960}},  // an empty range among them
      {12345, 130, 1, {128}},
      {4242, 20000, 7, {4096, 8192, 12288, 16384}},
  };
  for (const auto& c : cases) {
    auto engine = MakeEngine(c.album_size, c.pack_size);
    uint64_t completing_draw = 0;
    uint32_t first = 0;
    std::vector<uint32_t> ends = c.boundaries;
    ends.push_back(c.album_size);
    for (uint32_t last : ends) {
      completing_draw = std::max(
          completing_draw, engine->DrawsToCompleteRange(c.seed, {first, last}));
      first = last;
    }
    RandomSource reference_random;
    reference_random.set_seed(c.seed);
    const PackStatistics expected =
        ReferenceSimulate(reference_random, c.album_size, c.pack_size, 1);
    const RunEnd end = EndOfRun(c.seed, completing_draw, c.pack_size);
    EXPECT_EQ(end.packs, expected.total_packs) << "album " << c.album_size;
    EXPECT_EQ(end.seed_after, reference_random.seed());
  }
}

// Ranges of large albums, each walked on its own, against the whole run made
// by the portable engine: the last range ending at an album end that is no
// multiple of 64, ranges of one word and of a single picture at the end, and
// one range holding the whole album.
TEST_P(CollectionEngineTest, RangesOfLargeAlbumsCompleteWhereTheRunCompletes) {
  const struct {
    uint32_t seed, album_size;
    std::vector<uint32_t> boundaries;  // inner range boundaries
  } cases[] = {
      {3, (1u << 21) + 77, {1u << 20, (1u << 21) + 64}},
      {17, 1000003, {64, 128, 500032, 1000000}},
      {29, 1000003, {}},
      {41, 1000001, {1000000}},  // an end range of one picture
  };
  for (const auto& c : cases) {
    auto engine = MakeEngine(c.album_size, 1);
    uint64_t completing_draw = 0;
    uint32_t first = 0;
    std::vector<uint32_t> ends = c.boundaries;
    ends.push_back(c.album_size);
    for (uint32_t last : ends) {
      completing_draw = std::max(
          completing_draw, engine->DrawsToCompleteRange(c.seed, {first, last}));
      first = last;
    }
    RandomSource portable_random;
    portable_random.set_seed(c.seed);
    const PackStatistics whole_run =
        MakeCollectionEngine(c.album_size, 1, EnginePath::kPortable,
                             MarkLayout::kBits)
            ->Simulate(portable_random, 1);
    EXPECT_EQ(completing_draw, static_cast<uint64_t>(whole_run.total_packs))
        << "album " << c.album_size;
  }
}

std::string VariantName(const testing::TestParamInfo<EngineVariant>& info) {
  auto [path, layout] = info.param;
  const char* const names[] = {"Portable", "Avx2", "Avx512"};
  return std::string(names[static_cast<int>(path)]) +
         (layout == MarkLayout::kBits ? "Bits" : "Bytes");
}

INSTANTIATE_TEST_SUITE_P(
    AllVariants, CollectionEngineTest,
    testing::Combine(testing::Values(EnginePath::kPortable, EnginePath::kAvx2,
                                     EnginePath::kAvx512),
                     testing::Values(MarkLayout::kBytes, MarkLayout::kBits)),
    VariantName);

}  // namespace
}  // namespace sammelbilder
