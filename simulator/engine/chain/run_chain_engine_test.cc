// The chain of runs on the program's engine, held against the plain
// reference engine and against one sequential walk, for several thread
// counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"
#include "tests/engine_cases.h"

namespace sammelbilder {
namespace {

// Small segments, so that even the few runs the reference can afford are
// cut into many.
constexpr ChainTuning kFineCuts{.segments_per_thread = 3,
                                .min_runs_per_segment = 2,
                                .dense_marks = 4,
                                .sparse_marks = 4};

class RunChainEngineTest : public testing::TestWithParam<unsigned> {
 protected:
  unsigned threads() const { return GetParam(); }

  // The case's runs by the chain on the program's engine from where
  // `random` stands.
  PackStatistics Chain(const EngineCase& c, RandomSource& random,
                       const ChainTuning& tuning) {
    std::atomic<uint64_t> runs_done{0};
    const PackStatistics statistics =
        WalkRunChain([&] { return MakeEngine(c); }, c.run_count, random,
                     threads(), &runs_done, tuning);
    EXPECT_EQ(runs_done, c.run_count) << c.Describe();
    return statistics;
  }

  // The chain against one walk of `walk(random)` from the same seed.
  template <typename Walk>
  void ExpectSameAs(const EngineCase& c, Walk walk,
                    const ChainTuning& tuning = {}) {
    ExpectSameWalk(
        c, [&](RandomSource& random) { return Chain(c, random, tuning); },
        walk);
  }
};

TEST_P(RunChainEngineTest, MatchesReferenceOnRandomInputs) {
  std::mt19937 generator(20261218 + threads());
  std::uniform_int_distribution<uint32_t> any_seed;
  constexpr double kWorkPerCase = 1e6;
  for (int i = 0; i < 150; ++i) {
    const uint32_t album_size = LogUniform(generator, 1000);
    const uint32_t pack_size = LogUniform(generator, 2 * album_size + 8);
    const double work_per_run = album_size * (std::log(album_size) + 1) *
                                (1 + 2.0 * album_size / pack_size);
    const auto run_limit = static_cast<uint32_t>(
        std::clamp(kWorkPerCase / work_per_run, 1.0, 3000.0));
    const EngineCase input{any_seed(generator), album_size, pack_size,
                           LogUniform(generator, run_limit)};
    const auto reference = [&](RandomSource& random) {
      return ReferenceRuns(input, random);
    };
    ExpectSameAs(input, reference, i % 2 == 0 ? kFineCuts : ChainTuning{});
    if (HasFailure()) return;
  }
}

// Pack sizes with a large power of two: pack-boundary states repeat after a
// short lap, so a few laps of runs are within reach of one plain walk.
TEST_P(RunChainEngineTest, MatchesOneWalkOverSeveralLaps) {
  const EngineCase inputs[] = {
      {7, 10, 65536, 3 * 65536 + 123},  // one pack a run, 65536 packs a lap
      {12345, 100, 1u << 20, 5 * 4096 + 1},
      {99, 2, 1u << 18, 2 * 16384 + 99},
      {0xDEADBEEF, 300, 1u << 24, 1000},  // 256 packs a lap
      {5, 100, 1u << 28, 777},
  };
  for (const EngineCase& input : inputs) {
    const auto one_walk = [&](RandomSource& random) {
      return RunEngine(*MakeEngine(input), input, random);
    };
    ExpectSameAs(input, one_walk);
    ExpectSameAs(input, one_walk, kFineCuts);
  }
}

// Every pack count through the chain, against the runs made one after the
// other on one engine: small albums against the reference itself, and laps
// of runs whose cycles the chain adds by arithmetic.
TEST_P(RunChainEngineTest, EveryPackCountAsOneWalk) {
  const EngineCase cases[] = {
      {1, 10, 5, 3000},           {77, 640, 5, 300},
      {5, 2, 1, 100000},          {7, 10, 65536, 3 * 65536 + 123},
      {99, 2, 1u << 18, 100000},  {0xDEADBEEF, 300, 1u << 24, 1000},
      {0, 10, 65536, 2147483647},
  };
  for (const EngineCase& input : cases) {
    RandomSource random, expected_random;
    random.set_seed(input.seed);
    expected_random.set_seed(input.seed);
    CountedRuns expected;
    if (input.run_count * input.pack_size <= 100000) {
      for (uint64_t run = 0; run < input.run_count; ++run)
        expected.AddRun(ReferenceSimulate(expected_random, input.album_size,
                                          input.pack_size, 1)
                            .total_packs);
    } else if (input.run_count <= 300000) {
      CountedRunsTally tally(input.seed, input.run_count);
      MakeCollectionEngine(input.album_size, input.pack_size)
          ->MakeCountedRuns(tally);
      expected = tally.statistics();
      expected_random.set_seed(tally.seed());
    } else {  // every run one pack
      expected.distribution.Add(1, input.run_count);
      static_cast<PackStatistics&>(expected) = {
          1, 1, static_cast<int64_t>(input.run_count), input.run_count};
      expected_random.set_seed(
          JumpAhead(input.seed, input.run_count * input.pack_size));
    }
    const CountedRuns actual =
        WalkRunChain<CountedRuns>([&] { return MakeEngine(input); },
                                  input.run_count, random, threads(), nullptr);
    EXPECT_EQ(actual, expected) << input.Describe();
    EXPECT_EQ(random.seed(), expected_random.seed()) << input.Describe();
  }
}

// Inputs where every run is one pack, so that any run count has an obvious
// answer, far beyond the laps: the whole cycles added by arithmetic.
TEST_P(RunChainEngineTest, OnePackRunsOfAnyCount) {
  const EngineCase inputs[] = {
      {0, 10, 65536, 2147483647},
      {3, 1, 5, 3000000},
      {8, 2, 4096, 3000000},
      {4242, 640, 1u << 20, 1234567891},
  };
  for (const EngineCase& input : inputs) {
    const auto one_pack_runs = [&](RandomSource& random) {
      random.set_seed(
          JumpAhead(random.seed(), input.run_count * input.pack_size));
      return PackStatistics{1, 1, static_cast<int64_t>(input.run_count),
                            input.run_count};
    };
    ExpectSameAs(input, one_pack_runs);
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadCounts, RunChainEngineTest,
                         testing::Values(1u, 2u, 3u, 7u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                           return std::to_string(info.param) + "Threads";
                         });

}  // namespace
}  // namespace sammelbilder
