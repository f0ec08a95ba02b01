#include "simulator/engine/kernel/collection_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "simulator/engine/kernel/run_end.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"
#include "tests/engine_cases.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

class CollectionEngineTest : public testing::TestWithParam<EngineVariant> {
 protected:
  void SetUp() override {
    if (const std::string reason = UnavailableReason(GetParam());
        !reason.empty())
      GTEST_SKIP() << reason;
  }

  std::unique_ptr<CollectionEngine> MakeEngine(const EngineCase& c) {
    return sammelbilder::MakeEngine(GetParam(), c);
  }

  // The case's runs on an engine of this variant against the reference.
  void ExpectSameAsReference(const EngineCase& c) {
    sammelbilder::ExpectSameAsReference(c, [&](RandomSource& random) {
      return RunEngine(*MakeEngine(c), c, random);
    });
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
    const EngineCase one_run{0, example.album_size, example.pack_size, 1};
    auto engine = MakeEngine(one_run);
    RandomSource random;
    std::vector<int64_t> packs_per_run;
    for (size_t run = 0; run < example.packs_per_run.size(); ++run)
      packs_per_run.push_back(RunEngine(*engine, one_run, random).total_packs);
    EXPECT_EQ(packs_per_run, example.packs_per_run)
        << "album " << example.album_size << ", pack " << example.pack_size;
  }
}

TEST_P(CollectionEngineTest, KnownStatisticsOfAFreshProcess) {
  struct Example {
    EngineCase input;
    PackStatistics statistics;
  };
  const Example examples[] = {
      {{0, 6, 1, 1000}, {6, 45, 14882, 1000}},
      {{0, 640, 5, 100}, {595, 1542, 88215, 100}},
  };
  for (const Example& example : examples) {
    RandomSource random;
    EXPECT_EQ(RunEngine(*MakeEngine(example.input), example.input, random),
              example.statistics)
        << example.input.Describe();
  }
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
    const uint32_t run_count = LogUniform(generator, run_limit);
    const uint32_t seed = any_seed(generator);
    ExpectSameAsReference({seed, album_size, pack_size, run_count});
    if (HasFailure()) return;
  }
}

TEST_P(CollectionEngineTest, MatchesReferenceOnMultiPackRuns) {
  const EngineCase cases[] = {
      {0, 1, 1000000, 3},    {7, 3, 1000000, 4},  {0, 1, 1, 5000},
      {99, 2, 1, 3000},      {12345, 2500, 1, 2}, {0xFFFFFFFF, 20000, 64, 2},
      {424242, 640, 5, 100}, {5, 50000, 5000, 1},
  };
  for (const EngineCase& c : cases) ExpectSameAsReference(c);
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
      ExpectSameAsReference({seed, album_size, pack_size, run_count});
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
  ExpectSameAsReference({0, 2, 1, 5000});
  for (uint32_t runs : {1u, 2u, 3u, 700u})  // walks that stop mid-block
    ExpectSameAsReference({0, 2, 1, runs});
}

// The portable engine with `layout`, which the tests above hold against the
// reference: the judge where the reference would take too long.
PackStatistics PortableRuns(MarkLayout layout, const EngineCase& c,
                            RandomSource& random) {
  return RunEngine(*MakeEngine({EnginePath::kPortable, layout}, c), c, random);
}

// Large albums, where the reference would take too long: every variant must
// agree with the portable engine with byte marks.
TEST_P(CollectionEngineTest, MatchesPortableEngineOnLargeAlbums) {
  const EngineCase cases[] = {
      {0, 300000, 5, 2}, {31337, 1000003, 1, 1}, {1, 70000, 250000, 3}};
  for (const EngineCase& c : cases) {
    ExpectSameWalk(
        c,
        [&](RandomSource& random) {
          return RunEngine(*MakeEngine(c), c, random);
        },
        [&](RandomSource& random) {
          return PortableRuns(MarkLayout::kBytes, c, random);
        });
  }
}

// One engine serves simulation after simulation, with the marks left over
// from the last one, or from a walk of a range, ignored.
TEST_P(CollectionEngineTest, ServesSimulationsAfterRangeWalks) {
  auto engine = MakeEngine({0, 5000, 6, 1});
  RandomSource random, reference_random;
  for (uint32_t run_count : {3u, 1u, 2u}) {
    const EngineCase c{0, 5000, 6, run_count};
    engine->DrawsToCompleteRange(run_count, {64, 4096});
    EXPECT_EQ(RunEngine(*engine, c, random), ReferenceRuns(c, reference_random))
        << "runs " << run_count;
    EXPECT_EQ(random.seed(), reference_random.seed());
  }
}

// Albums up to this size are judged by the reference, larger ones by the
// portable engine with bit marks.
constexpr uint32_t kLargestReferenceAlbum = 20000;

// A run walked in picture ranges ends where the whole run ends: at the pack
// that holds the latest of the ranges' completing draws. Among the ranges:
// an empty one, ranges of one word and of a single picture at the album's
// end, a last range ending at an album end that is no multiple of 64, and
// one range holding the whole album.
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
      {3, (1u << 21) + 77, 1, {1u << 20, (1u << 21) + 64}},
      {17, 1000003, 1, {64, 128, 500032, 1000000}},
      {29, 1000003, 1, {}},
      {41, 1000001, 1, {1000000}},  // an end range of one picture
  };
  for (const auto& c : cases) {
    const EngineCase one_run{c.seed, c.album_size, c.pack_size, 1};
    auto engine = MakeEngine(one_run);
    uint64_t completing_draw = 0;
    uint32_t first = 0;
    std::vector<uint32_t> ends = c.boundaries;
    ends.push_back(c.album_size);
    for (uint32_t last : ends) {
      completing_draw = std::max(
          completing_draw, engine->DrawsToCompleteRange(c.seed, {first, last}));
      first = last;
    }
    RandomSource whole_random;
    whole_random.set_seed(c.seed);
    const PackStatistics whole_run =
        c.album_size <= kLargestReferenceAlbum
            ? ReferenceRuns(one_run, whole_random)
            : PortableRuns(MarkLayout::kBits, one_run, whole_random);
    const RunEnd end = EndOfRun(c.seed, completing_draw, c.pack_size);
    EXPECT_EQ(end.packs, whole_run.total_packs) << one_run.Describe();
    EXPECT_EQ(end.seed_after, whole_random.seed()) << one_run.Describe();
  }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, CollectionEngineTest,
                         testing::ValuesIn(AllEngineVariants()),
                         [](const testing::TestParamInfo<EngineVariant>& info) {
                           return VariantName(info.param);
                         });

}  // namespace
}  // namespace sammelbilder
