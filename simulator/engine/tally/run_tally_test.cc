// Walks of small albums with run limits, pack limits and recorded run starts
// on every engine path, held against the same walk fed one run at a time by
// the plain reference engine: the engines hand runs over in batches where
// the walk allows it, and must still stop and mark at exactly the right run.
#include "simulator/engine/tally/run_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"
#include "tests/engine_cases.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

struct WalkInput {
  uint32_t album_size, pack_size;
  uint64_t run_limit;
  uint64_t pack_limit;                    // 0: none
  uint64_t dense_marks, sparse_interval;  // sparse_interval 0: no marks

  std::string Describe() const {
    return "album " + std::to_string(album_size) + ", pack " +
           std::to_string(pack_size) + ", runs " + std::to_string(run_limit) +
           ", packs " + std::to_string(pack_limit) + ", marks " +
           std::to_string(dense_marks) + "/" + std::to_string(sparse_interval);
  }
};

// `Runs` is PackStatistics, or CountedRuns for a tally of every pack
// count.
template <typename Runs>
struct WalkResult {
  Runs statistics;
  uint32_t seed;
  std::vector<BasicRunMark<Runs>> marks;
};

template <typename Runs, typename MakeRuns>
WalkResult<Runs> Walk(const WalkInput& input, uint32_t seed,
                      MakeRuns make_runs) {
  WalkResult<Runs> result;
  BasicRunTally<Runs> walk(seed, input.run_limit);
  if (input.pack_limit > 0) walk.LimitPacks(input.pack_limit);
  if (input.sparse_interval > 0)
    walk.RecordMarks(&result.marks, input.dense_marks, input.sparse_interval);
  make_runs(walk);
  result.statistics = walk.statistics();
  result.seed = walk.seed();
  return result;
}

template <typename Runs>
void ReferenceRuns(const WalkInput& input, BasicRunTally<Runs>& walk) {
  RandomSource random;
  random.set_seed(walk.seed());
  for (bool more = true; more;) {
    const PackStatistics run =
        ReferenceSimulate(random, input.album_size, input.pack_size, 1);
    more = walk.Take(run.total_packs, random.seed());
  }
}

template <typename Runs>
void ExpectSameMarks(const std::vector<BasicRunMark<Runs>>& actual,
                     const std::vector<BasicRunMark<Runs>>& expected,
                     const std::string& input) {
  ASSERT_EQ(actual.size(), expected.size()) << input;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].runs, expected[i].runs) << input << ", mark " << i;
    EXPECT_EQ(actual[i].packs, expected[i].packs) << input << ", mark " << i;
    EXPECT_EQ(actual[i].seed, expected[i].seed) << input << ", mark " << i;
    EXPECT_EQ(actual[i].block, expected[i].block) << input << ", mark " << i;
  }
}

// The walk on `engine` and the reference walk of `input` with a tally of
// `Runs`.
template <typename Runs>
void ExpectSameWalk(const WalkInput& input, uint32_t seed,
                    CollectionEngine& engine, const std::string& described) {
  const WalkResult<Runs> actual = Walk<Runs>(
      input, seed,
      [&](BasicRunTally<Runs>& tally) { MakeRunsOn(engine, tally); });
  const WalkResult<Runs> expected = Walk<Runs>(
      input, seed,
      [&](BasicRunTally<Runs>& walk) { ReferenceRuns(input, walk); });
  EXPECT_EQ(actual.statistics, expected.statistics) << described;
  EXPECT_EQ(actual.seed, expected.seed) << described;
  ExpectSameMarks(actual.marks, expected.marks, described);
}

class RunTallyTest : public testing::TestWithParam<EnginePath> {};

TEST_P(RunTallyTest, StopsAndMarksAtTheSameRunsAsOneRunAtATime) {
  if (!PathAvailable(GetParam()))
    GTEST_SKIP() << "this processor cannot take this path";
  const WalkInput inputs[] = {
      {2, 1, 5000, 0, 0, 0},       // run limit inside a window of packs
      {2, 1, 5000, 0, 3, 1},       // a mark at every run start
      {2, 1, 100000, 7777, 0, 0},  // pack limit inside a window
      {2, 1, 100000, 0, 5, 63},    // marks a window apart, and just less
      {10, 5, 20000, 0, 2, 64},   {10, 5, 20000, 12345, 1, 100},
      {31, 2, 3001, 0, 0, 17},    {64, 1, 200, 20000, 4, 9},
      {4, 64, 2049, 0, 0, 0},  // nearly every pack ends a run
      {3, 2, 1, 0, 0, 0},      // a single run
  };
  for (const WalkInput& input : inputs) {
    for (uint32_t seed : {0u, 0x9E3779B9u}) {
      const std::string described =
          input.Describe() + ", seed " + std::to_string(seed);
      const auto engine =
          MakeCollectionEngine(input.album_size, input.pack_size, GetParam(),
                               ChooseMarkLayout(input.album_size));
      ExpectSameWalk<PackStatistics>(input, seed, *engine, described);
      ExpectSameWalk<CountedRuns>(input, seed, *engine,
                                  described + ", every pack count");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RunTallyTest,
                         testing::Values(EnginePath::kPortable,
                                         EnginePath::kAvx2,
                                         EnginePath::kAvx512),
                         [](const testing::TestParamInfo<EnginePath>& info) {
                           return PathName(info.param);
                         });

}  // namespace
}  // namespace sammelbilder
