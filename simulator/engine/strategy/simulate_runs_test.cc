#include "simulator/engine/strategy/simulate_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

// Runs bought pack by pack, draw by draw, with pictures 0 .. present-1 there
// from the start of every run.
CountedRuns PlainRuns(const DistributedSimulation& simulation,
                          RandomSource& random) {
  CountedRuns runs;
  std::vector<bool> drawn(simulation.album_size);
  for (uint64_t run = 0; run < simulation.run_count; ++run) {
    std::fill(drawn.begin(), drawn.end(), false);
    std::fill_n(drawn.begin(), simulation.present, true);
    uint32_t missing = simulation.album_size - simulation.present;
    int64_t packs = 0;
    while (missing > 0) {
      for (uint32_t i = 0; i < simulation.pack_size; ++i) {
        const uint32_t picture = random.RandomBelow(simulation.album_size);
        if (!drawn[picture]) --missing;
        drawn[picture] = true;
      }
      ++packs;
    }
    runs.AddRun(packs);
  }
  return runs;
}

std::string Describe(const DistributedSimulation& s, uint32_t seed) {
  return "album " + std::to_string(s.album_size) + ", pack " +
         std::to_string(s.pack_size) + ", runs " + std::to_string(s.run_count) +
         ", present " + std::to_string(s.present) + ", threads " +
         std::to_string(s.thread_count) + ", seed " + std::to_string(seed);
}

void ExpectSameAsPlainRuns(const DistributedSimulation& simulation,
                           uint32_t seed) {
  RandomSource random, plain_random;
  random.set_seed(seed);
  plain_random.set_seed(seed);
  std::atomic<uint64_t> runs_done{0};
  const CountedRuns actual =
      SimulateDistributed(simulation, random, &runs_done);
  EXPECT_EQ(actual, PlainRuns(simulation, plain_random))
      << Describe(simulation, seed);
  EXPECT_EQ(random.seed(), plain_random.seed()) << Describe(simulation, seed);
  EXPECT_EQ(runs_done, simulation.run_count) << Describe(simulation, seed);
}

// Every way of making the runs: one thread, the chain (from 64 runs on
// several threads), picture ranges of large albums, small-album streams and
// pictures there beforehand, also all but one of them.
TEST(SimulateDistributedTest, EveryPackCountAsThePlainRuns) {
  const struct {
    DistributedSimulation simulation;
    uint32_t seed;
  } cases[] = {
      {{10, 5, 10, 0, 1}, 0},         {{10, 5, 3000, 0, 3}, 0},
      {{2, 1, 5000, 0, 7}, 99},       {{640, 5, 200, 0, 2}, 7},
      {{640, 5, 200, 600, 2}, 7},     {{640, 5, 200, 639, 3}, 7},
      {{63, 2, 2000, 30, 7}, 1234},   {{1, 7, 100, 0, 2}, 5},
      {{300, 400, 500, 17, 3}, 8},    {{600000, 1, 2, 0, 3}, 3},
      {{600000, 1, 2, 100001, 7}, 4}, {{600000, 3, 1, 599999, 2}, 4},
  };
  for (const auto& c : cases) {
    ExpectSameAsPlainRuns(c.simulation, c.seed);
    if (HasFailure()) return;
  }
}

// Random small inputs on every path the processor can take and on 1, 2, 3
// and 7 threads, with pictures there beforehand or not.
TEST(SimulateDistributedTest, RandomInputsOnEveryPathAsThePlainRuns) {
  std::mt19937 generator(20261219);
  for (const EnginePathRecord& record : EnginePaths()) {
    if (!record.available()) continue;
    for (int i = 0; i < 40; ++i) {
      DistributedSimulation simulation;
      simulation.album_size = 1 + generator() % 300;
      simulation.pack_size = 1 + generator() % (2 * simulation.album_size);
      simulation.run_count = 1 + generator() % 300;
      simulation.present = i % 2 == 0 ? 0 : generator() % simulation.album_size;
      simulation.thread_count = std::array{1u, 2u, 3u, 7u}[i % 4];
      simulation.path = record.path;
      ExpectSameAsPlainRuns(simulation, static_cast<uint32_t>(generator()));
      if (HasFailure()) return;
    }
  }
}

// Packs of a large power of two and far more draws than a run needs: every
// run is one pack, the chain goes round short laps, and whole cycles of
// them are added by arithmetic, pictures there beforehand or not.
TEST(SimulateDistributedTest, CyclesOfLapsCountEveryRun) {
  for (unsigned threads : {1u, 2u, 7u}) {
    for (uint32_t present : {0u, 5u}) {
      const DistributedSimulation simulation{10, 65536, 2147483647, present,
                                             threads};
      RandomSource random;
      random.set_seed(77);
      const CountedRuns runs =
          SimulateDistributed(simulation, random, nullptr);
      CountedRuns expected;
      static_cast<PackStatistics&>(expected) = {1, 1, 2147483647, 2147483647};
      expected.distribution.Add(1, 2147483647);
      EXPECT_EQ(runs, expected) << Describe(simulation, 77);
      EXPECT_EQ(random.seed(), JumpAhead(77, uint64_t{2147483647} * 65536));
    }
  }
}

}  // namespace
}  // namespace sammelbilder
