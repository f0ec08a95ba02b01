// The chain of runs on synthetic runs whose pack counts come from a hash of
// their start state: cheap enough that a plain walk of every run gives the
// answer, with pack sizes of a large power of two so that laps are short.
#include "simulator/engine/chain/run_chain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/engine/stream/random_jump.h"

namespace sammelbilder {
namespace {

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6B;
  x ^= x >> 13;
  x *= 0xC2B2AE35;
  return x ^ (x >> 16);
}

// Runs of 1 to `spread` packs by a hash of the start state, or of exactly
// 2 packs when `spread` is 0 (then chains an odd number of packs apart
// never meet).
struct SyntheticRuns {
  uint32_t pack_size;
  uint32_t spread;
  // The album the chain is told of: only its estimate of how far ahead to
  // walk depends on it, and a wrong one must cost only time.
  uint32_t album_size = 2;
  // When not 0, about one run in `rare_long` takes 1000 times longer, so
  // that the first runs mislead the estimate: rounds that fall short.
  uint32_t rare_long = 0;

  int64_t PacksFrom(uint32_t seed) const {
    const int64_t packs = spread == 0 ? 2 : 1 + Mix(seed) % spread;
    if (rare_long != 0 && Mix(~seed) % rare_long == 0) return 1000 * packs;
    return packs;
  }
  uint32_t SeedAfter(uint32_t seed, int64_t packs) const {
    return JumpAhead(seed, static_cast<uint64_t>(packs) * pack_size);
  }
};

class SyntheticEngine final : public CollectionEngine {
 public:
  explicit SyntheticEngine(SyntheticRuns runs)
      : CollectionEngine(runs.album_size, runs.pack_size), runs_(runs) {}

  void MakeRuns(RunTally& tally) override {
    uint32_t seed = tally.seed();
    int64_t packs;
    do {
      packs = runs_.PacksFrom(seed);
      seed = runs_.SeedAfter(seed, packs);
    } while (tally.Take(packs, seed));
  }

  uint64_t DrawsToCompleteRange(uint32_t, PictureRange) override {
    ADD_FAILURE() << "a chain of runs walks whole runs only";
    return 0;
  }

 private:
  SyntheticRuns runs_;
};

// Where the chain of run starts from a seed enters its cycle.
struct ChainCycle {
  uint64_t tail_runs;
  uint64_t cycle_runs;
  uint64_t cycle_packs;
};

ChainCycle FindCycle(SyntheticRuns runs, uint32_t seed) {
  std::unordered_map<uint32_t, std::pair<uint64_t, uint64_t>> run_at;
  uint64_t packs = 0;
  for (uint64_t run = 0;; ++run) {
    auto [seen, fresh] = run_at.emplace(seed, std::pair{run, packs});
    if (!fresh) {
      const auto [first_run, first_packs] = seen->second;
      return {first_run, run - first_run, packs - first_packs};
    }
    const int64_t run_packs = runs.PacksFrom(seed);
    packs += run_packs;
    seed = runs.SeedAfter(seed, run_packs);
  }
}

template <typename Runs = PackStatistics>
Runs WalkOneByOne(SyntheticRuns runs, uint32_t& seed, uint64_t run_count) {
  Runs statistics;
  for (uint64_t run = 0; run < run_count; ++run) {
    const int64_t packs = runs.PacksFrom(seed);
    statistics.AddRun(packs);
    seed = runs.SeedAfter(seed, packs);
  }
  return statistics;
}

// The plain walk, with the cycle's runs added as often as they repeat when
// the run count reaches beyond it.
// The runs of `count` repetitions of the runs of `cycle`, added up run by
// run: every pack count as often again.
PackStatistics RepeatedByHand(const PackStatistics& cycle, uint64_t count) {
  return {cycle.min_packs, cycle.max_packs,
          cycle.total_packs * static_cast<int64_t>(count),
          cycle.run_count * count};
}
CountedRuns RepeatedByHand(CountedRuns cycle, uint64_t count) {
  cycle.Settle();
  CountedRuns repeated;
  static_cast<PackStatistics&>(repeated) =
      RepeatedByHand(static_cast<const PackStatistics&>(cycle), count);
  for (const PackDistribution::Entry& entry : cycle.distribution.entries())
    repeated.distribution.Add(entry.packs, entry.runs * count);
  return repeated;
}

template <typename Runs>
Runs PlainWalk(SyntheticRuns runs, uint32_t& seed, uint64_t run_count) {
  const ChainCycle cycle = FindCycle(runs, seed);
  if (run_count <= cycle.tail_runs + 2 * cycle.cycle_runs)
    return WalkOneByOne<Runs>(runs, seed, run_count);
  Runs statistics = WalkOneByOne<Runs>(runs, seed, cycle.tail_runs);
  const Runs one_cycle = WalkOneByOne<Runs>(runs, seed, cycle.cycle_runs);
  const uint64_t cycles = (run_count - cycle.tail_runs) / cycle.cycle_runs;
  statistics.Append(RepeatedByHand(one_cycle, cycles));
  statistics.Append(WalkOneByOne<Runs>(
      runs, seed, run_count - cycle.tail_runs - cycles * cycle.cycle_runs));
  return statistics;
}

struct ChainCase {
  SyntheticRuns runs;
  uint32_t seed;
  ChainTuning tuning;
};

std::string Describe(const ChainCase& c, uint64_t run_count, unsigned threads) {
  return "pack " + std::to_string(c.runs.pack_size) + ", spread " +
         std::to_string(c.runs.spread) + ", seed " + std::to_string(c.seed) +
         ", dense marks " + std::to_string(c.tuning.dense_marks) + ", runs " +
         std::to_string(run_count) + ", threads " + std::to_string(threads);
}

// The statistics alone, and every pack count, through the same chain.
template <typename Runs>
void ExpectSameRunsAsPlainWalk(const ChainCase& c, uint64_t run_count,
                               unsigned threads) {
  uint32_t expected_seed = c.seed;
  const Runs expected = PlainWalk<Runs>(c.runs, expected_seed, run_count);
  RandomSource random;
  random.set_seed(c.seed);
  std::atomic<uint64_t> runs_done{0};
  const Runs actual = WalkRunChain<Runs>(
      [&] { return std::make_unique<SyntheticEngine>(c.runs); }, run_count,
      random, threads, &runs_done, c.tuning);
  const std::string input = Describe(c, run_count, threads);
  EXPECT_EQ(actual, expected) << input;
  EXPECT_EQ(random.seed(), expected_seed) << input;
  EXPECT_EQ(runs_done, run_count) << input;
}

void ExpectSameAsPlainWalk(const ChainCase& c, uint64_t run_count,
                           unsigned threads) {
  ExpectSameRunsAsPlainWalk<PackStatistics>(c, run_count, threads);
  ExpectSameRunsAsPlainWalk<CountedRuns>(c, run_count, threads);
}

// Small segments with few marks, so that short chains already cross many
// segment boundaries and meet the segments' chains past their dense marks.
constexpr ChainTuning kFineCuts{.segments_per_thread = 5,
                                .min_runs_per_segment = 2,
                                .dense_marks = 3,
                                .sparse_marks = 4};
constexpr ChainTuning kNoDenseMarks{.segments_per_thread = 3,
                                    .min_runs_per_segment = 1,
                                    .dense_marks = 0,
                                    .sparse_marks = 2};

// Every run count up to past the first cycles, each on one of 1 to 7
// threads: cuts fall on every mark, every segment boundary and every lap.
TEST(RunChainTest, EveryRunCountMatchesThePlainWalk) {
  const ChainCase cases[] = {
      {{1u << 28, 3}, 12345, kFineCuts},  // 16 packs a lap
      {{1u << 27, 40}, 7, kFineCuts},     // runs longer than a lap
      {{1u << 26, 0}, 99, kFineCuts},     // chains that never meet
      {{1u << 24, 9}, 0xFFFFFFFF, kNoDenseMarks},
      {{1u << 24, 2, 2, 40}, 3, kFineCuts},  // rounds that fall short
  };
  for (const ChainCase& c : cases) {
    const ChainCycle cycle = FindCycle(c.runs, c.seed);
    const uint64_t longest = cycle.tail_runs + 3 * cycle.cycle_runs + 3;
    for (uint64_t run_count = 1; run_count <= longest; ++run_count) {
      ExpectSameAsPlainWalk(c, run_count, 1 + run_count % 7);
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Long chains: many rounds of segments without a cycle, and run counts just
// below, at and above whole cycles after a tail of several laps.
TEST(RunChainTest, LongChainsAndCyclesMatchThePlainWalk) {
  const ChainCase cases[] = {
      // 4096 packs a lap; a tail of many laps, a cycle of several
      {{1u << 20, 1000}, 4242, {}},
      {{1u << 20, 1000}, 4242, kFineCuts},
      {{1u << 16, 200}, 4242, {}},        // 65536 packs a lap
      {{1u << 22, 0}, 31337, kFineCuts},  // never meeting, 1024 packs a lap
      {{1u << 16, 7}, 5, {}},
      {{1u << 24, 1000}, 5, kFineCuts},  // runs of many laps
  };
  for (const ChainCase& c : cases) {
    const ChainCycle cycle = FindCycle(c.runs, c.seed);
    const uint64_t tail = cycle.tail_runs, length = cycle.cycle_runs;
    const uint64_t run_counts[] = {1,
                                   2,
                                   tail + length - 1,
                                   tail + length,
                                   tail + length + 1,
                                   tail + 5 * length - 1,
                                   tail + 5 * length,
                                   tail + 5 * length + 1,
                                   tail + 12345 * length + length / 2,
                                   2147483647};
    for (unsigned threads : {1u, 7u}) {
      for (uint64_t run_count : run_counts) {
        ExpectSameAsPlainWalk(c, run_count, threads);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// Runs of odd packs, whose laps are far longer than the runs asked for:
// rounds of segments, and rounds after too short a first one.
TEST(RunChainTest, ChainsWithoutCyclesMatchThePlainWalk) {
  const ChainCase cases[] = {
      {{1, 5, 10}, 77, {}},  // ten times the packs walked that are needed
      {{3, 1}, 0, {}},       // every run one pack: every chain is the true one
      {{3, 2, 2, 200}, 8, {}},  // rounds that fall short
      {{5, 300}, 123, kFineCuts},
  };
  for (const ChainCase& c : cases) {
    for (unsigned threads : {1u, 7u}) {
      for (uint64_t run_count : {1u, 9u, 1000u, 100000u}) {
        uint32_t expected_seed = c.seed;
        const PackStatistics expected =
            WalkOneByOne(c.runs, expected_seed, run_count);
        RandomSource random;
        random.set_seed(c.seed);
        const PackStatistics actual = WalkRunChain(
            [&] { return std::make_unique<SyntheticEngine>(c.runs); },
            run_count, random, threads, nullptr, c.tuning);
        const std::string input = Describe(c, run_count, threads);
        EXPECT_EQ(actual, expected) << input;
        EXPECT_EQ(random.seed(), expected_seed) << input;
      }
    }
  }
}

// The cases above rest on these shapes of chain.
TEST(RunChainTest, FixturesHaveTheShapesTheTestsNeed) {
  const ChainCycle long_tail = FindCycle({1u << 20, 1000}, 4242);
  EXPECT_GT(long_tail.tail_runs, 100u);
  EXPECT_GT(long_tail.cycle_packs, 4 * 4096u);
  EXPECT_EQ(FindCycle({1u << 22, 0}, 31337).cycle_runs, 512u);
}

}  // namespace
}  // namespace sammelbilder
