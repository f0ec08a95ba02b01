#include "simulator/engine/strategy/simulate_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/engine/sweep/coverage_runs.h"
#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

struct Case {
  uint32_t album, pack;
  uint64_t runs;
  uint32_t present;
  unsigned threads;
  uint32_t seed;
};

std::string Describe(const Case& c) {
  return "album " + std::to_string(c.album) + ", pack " +
         std::to_string(c.pack) + ", runs " + std::to_string(c.runs) +
         ", present " + std::to_string(c.present) + ", threads " +
         std::to_string(c.threads) + ", seed " + std::to_string(c.seed);
}

RunRequest RequestOf(const Case& c) {
  RunRequest request;
  request.album_size = c.album;
  request.pack_size = c.pack;
  request.run_count = c.runs;
  request.present = c.present;
  request.thread_count = c.threads;
  return request;
}

// Both tallies, the stream left behind and the runs counted for progress,
// against the reference walk.
void ExpectSameAsReference(const Case& c, const EngineFactory& factory = {}) {
  for (bool counted : {false, true}) {
    RandomSource random, reference_random;
    random.set_seed(c.seed);
    reference_random.set_seed(c.seed);
    std::atomic<uint64_t> runs_done{0};
    RunRequest request = RequestOf(c);
    request.runs_done = &runs_done;
    request.make_engine = factory;
    if (counted) {
      EXPECT_EQ(SimulateRuns<CountedRuns>(request, random),
                ReferenceRuns<CountedRuns>(reference_random, c.album, c.pack,
                                           c.runs, c.present))
          << Describe(c);
    } else {
      EXPECT_EQ(
          SimulateRuns<PackStatistics>(request, random),
          ReferenceRuns(reference_random, c.album, c.pack, c.runs, c.present))
          << Describe(c);
    }
    EXPECT_EQ(random.seed(), reference_random.seed()) << Describe(c);
    EXPECT_EQ(runs_done, c.runs) << Describe(c);
  }
}

// Every way of making the runs: one thread, the chain (from 64 runs on
// several threads), picture ranges of large albums, small-album streams,
// laps that repeat (a pack of a power of two), albums that need no draws,
// and pictures there beforehand, also all but one of them and all.
TEST(SimulateRunsTest, EveryWayAsTheReference) {
  const Case cases[] = {
      {10, 5, 10, 0, 1, 0},         {10, 5, 3000, 0, 3, 0},
      {10, 4, 5000, 3, 2, 0},       {2, 1, 5000, 0, 7, 99},
      {640, 5, 200, 0, 2, 7},       {640, 5, 200, 600, 2, 7},
      {640, 5, 200, 639, 3, 7},     {640, 5, 20, 640, 3, 7},
      {63, 2, 2000, 30, 7, 1234},   {97, 64, 200, 50, 3, 0},
      {1, 7, 100, 0, 2, 5},         {0, 0, 100, 0, 2, 5},
      {300, 400, 500, 17, 3, 8},    {600000, 1, 2, 0, 3, 3},
      {600000, 3, 2, 0, 7, 0},      {600000, 1, 2, 100001, 7, 4},
      {600000, 3, 1, 599999, 2, 4}, {640, 5, 0, 0, 2, 7},
      {2, 1, 1000, 1, 1, 3},        {64, 3, 3000, 63, 2, 9},
      {64, 8, 200000, 56, 1, 5},
  };
  for (const Case& c : cases) {
    ExpectSameAsReference(c);
    if (HasFailure()) return;
  }
}

// Random small inputs on every path the processor can take and on 1, 2, 3
// and 7 threads, with pictures there beforehand or not.
TEST(SimulateRunsTest, RandomInputsOnEveryPathAsTheReference) {
  std::mt19937 generator(20261219);
  for (const EnginePathRecord& record : EnginePaths()) {
    if (!record.available()) continue;
    const EngineFactory factory = [&](uint32_t album, uint32_t pack) {
      return MakeCollectionEngine(album, pack, record.path,
                                  ChooseMarkLayout(album));
    };
    for (int i = 0; i < 40; ++i) {
      Case c;
      c.album = 1 + generator() % 300;
      c.pack = 1 + generator() % (2 * c.album);
      c.runs = 1 + generator() % 300;
      c.present = i % 2 == 0 ? 0 : generator() % c.album;
      c.threads = std::array{1u, 2u, 3u, 7u}[i % 4];
      c.seed = static_cast<uint32_t>(generator());
      ExpectSameAsReference(c, factory);
      if (HasFailure()) return;
    }
  }
}

// Packs of a large power of two and far more draws than a run needs: every
// run is one pack, the chain goes round short laps, and whole cycles of
// them are added by arithmetic, pictures there beforehand or not.
TEST(SimulateRunsTest, CyclesOfLapsCountEveryRun) {
  for (unsigned threads : {1u, 2u, 7u}) {
    for (uint32_t present : {0u, 5u}) {
      const Case c{10, 65536, 2147483647, present, threads, 77};
      RandomSource random;
      random.set_seed(c.seed);
      const CountedRuns runs = SimulateRuns<CountedRuns>(RequestOf(c), random);
      CountedRuns expected;
      static_cast<PackStatistics&>(expected) = {1, 1, 2147483647, 2147483647};
      expected.distribution.Add(1, 2147483647);
      EXPECT_EQ(runs, expected) << Describe(c);
      EXPECT_EQ(random.seed(), JumpAhead(77, uint64_t{2147483647} * 65536));
    }
  }
}

// Packs far larger than most coverages: the runs settled from one sweep of
// the program's own stream are those the chain walks from the same start.
TEST(SimulateRunsTest, SweepOfTheProgramStreamAsTheChain) {
  const Case c{1000, 15001, 20000, 0, 4, 0};
  RandomSource swept_random, chained_random;
  const std::optional<CountedRuns> swept = MakeRunsByCoverage<CountedRuns>(
      {c.album, c.pack, c.runs, c.present}, swept_random, c.threads, nullptr);
  ASSERT_TRUE(swept.has_value());
  const CountedRuns chained = WalkRunChain<CountedRuns>(
      [&] { return MakeCollectionEngine(c.album, c.pack); }, c.runs,
      chained_random, c.threads, nullptr);
  EXPECT_EQ(*swept, chained);
  EXPECT_EQ(swept_random.seed(), chained_random.seed());
}

}  // namespace
}  // namespace sammelbilder
