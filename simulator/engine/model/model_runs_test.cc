// The runs of every collection model through the one entry point, held
// against the reference walk on random small inputs and thread counts, and
// the start of the stream on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/model/model_walk_engine.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

struct ModelCase {
  uint32_t album, pack;
  uint64_t runs;
  uint32_t present, collectors;
  bool without_doubles;
  uint32_t order_rest;
  unsigned threads;
  uint32_t seed;

  std::string Describe() const {
    return "album " + std::to_string(album) + ", pack " + std::to_string(pack) +
           ", runs " + std::to_string(runs) + ", present " +
           std::to_string(present) + ", collectors " +
           std::to_string(collectors) +
           (without_doubles ? ", without doubles" : "") + ", order rest " +
           std::to_string(order_rest) + ", threads " + std::to_string(threads) +
           ", seed " + std::to_string(seed);
  }

  RunRequest Request() const {
    RunRequest request;
    request.album_size = album;
    request.pack_size = pack;
    request.run_count = runs;
    request.present = present;
    request.collectors = collectors;
    request.without_doubles = without_doubles;
    request.order_rest = order_rest;
    request.thread_count = threads;
    request.start_seed = seed;
    return request;
  }
};

// The paths this processor can take.
std::vector<const EnginePathRecord*> AvailablePaths() {
  std::vector<const EnginePathRecord*> paths;
  for (const EnginePathRecord& record : EnginePaths())
    if (record.available()) paths.push_back(&record);
  return paths;
}

// Both tallies, the pictures ordered, the stream left behind and the runs
// counted for progress, against the reference walk, on every path.
void ExpectSameAsReference(const ModelCase& c) {
  for (const EnginePathRecord* path : AvailablePaths())
    for (bool counted : {false, true}) {
      RandomSource random, reference_random;
      reference_random.set_seed(c.seed);
      std::atomic<uint64_t> runs_done{0};
      uint64_t ordered = 0, reference_ordered = 0;
      RunRequest request = c.Request();
      request.runs_done = &runs_done;
      request.pictures_ordered = &ordered;
      request.model_path = path->path;
      const ReferenceModel model{c.present, c.collectors, c.without_doubles,
                                 c.order_rest, &reference_ordered};
      if (counted) {
        EXPECT_EQ(SimulateRuns<CountedRuns>(request, random),
                  ReferenceRuns<CountedRuns>(reference_random, c.album, c.pack,
                                             c.runs, model))
            << c.Describe() << " on " << path->name;
      } else {
        EXPECT_EQ(
            SimulateRuns<PackStatistics>(request, random),
            ReferenceRuns(reference_random, c.album, c.pack, c.runs, model))
            << c.Describe() << " on " << path->name;
      }
      EXPECT_EQ(ordered, reference_ordered)
          << c.Describe() << " on " << path->name;
      EXPECT_EQ(random.seed(), reference_random.seed())
          << c.Describe() << " on " << path->name;
      EXPECT_EQ(runs_done, c.runs) << c.Describe() << " on " << path->name;
    }
}

// Each option alone and all together on random small albums, on 1, 2, 3
// and 7 threads: one thread, the chain by packs and the chain by draws.
TEST(ModelRunsTest, RandomModelsAsTheReference) {
  std::mt19937 generator(20270103);
  for (int i = 0; i < 160; ++i) {
    ModelCase c{};
    c.album = 1 + generator() % 60;
    c.without_doubles = i % 5 == 0 || (i % 5 == 4 && generator() % 2);
    c.pack = 1 + generator() % (c.without_doubles ? c.album : 2 * c.album);
    c.runs = 1 + generator() % 2000;
    c.present = generator() % 3 == 0 ? generator() % (c.album + 1) : 0;
    c.collectors = i % 5 == 1 || i % 5 == 4 ? 1 + generator() % 4 : 1;
    c.order_rest = i % 5 == 2 || i % 5 == 4 ? generator() % (c.album + 2) : 0;
    if (i % 5 == 3) c.without_doubles = c.pack <= c.album;
    c.threads = std::array{1u, 2u, 3u, 7u}[i % 4];
    c.seed = static_cast<uint32_t>(generator());
    ExpectSameAsReference(c);
    if (HasFailure()) return;
  }
}

// Edges: runs that start with at most the ordered rest missing take no
// pack, the empty album one empty pack, an album of one picture, packs as
// large as the album without doubles, and a group of 1000 collectors.
TEST(ModelRunsTest, EdgesAsTheReference) {
  const ModelCase cases[] = {
      {10, 3, 500, 0, 1, false, 10, 3, 5},
      {10, 3, 500, 8, 2, false, 4, 2, 5},
      {0, 1, 100, 0, 3, false, 0, 2, 1},
      {1, 1, 300, 0, 5, true, 0, 3, 9},
      {1, 4, 300, 0, 9, false, 2, 2, 9},
      {12, 12, 400, 0, 1, true, 0, 7, 11},
      {12, 12, 400, 0, 2, true, 3, 7, 11},
      {3, 2, 300, 0, 1000, false, 0, 3, 13},
      {3, 2, 300, 0, 1000, true, 100, 2, 13},
      {640, 5, 300, 0, 1, true, 0, 7, 0},
      {640, 5, 300, 100, 2, true, 50, 7, 0},
  };
  for (const ModelCase& c : cases) {
    ExpectSameAsReference(c);
    if (HasFailure()) return;
  }
}

// Albums large enough for the draws to be counted blindly a stretch at a
// time: stretches that cannot end the run, stretches tried and walked again
// where they complete the album (in albums of 128 to 1024 pictures), some
// pictures there, pictures ordered, a group so large that a stretch is cut
// short before its counts could pass 16 bits, a stretch of two pictures
// that may end exactly where the run could, and an album too large to try
// stretches.
TEST(ModelRunsTest, BlindStretchesAsTheReference) {
  const ModelCase cases[] = {
      {640, 5, 150, 0, 4, false, 0, 1, 17},
      {640, 5, 150, 100, 2, false, 0, 3, 18},
      {128, 1, 400, 0, 3, false, 0, 2, 19},
      {1024, 7, 60, 0, 2, false, 0, 1, 20},
      {300, 3, 200, 0, 1, false, 40, 1, 21},
      {500, 2, 150, 0, 3, false, 9, 7, 22},
      {100, 4, 20, 0, 1000, false, 0, 1, 23},
      {2, 1, 300, 0, 100, false, 0, 1, 24},
      {3000, 5, 20, 0, 2, false, 0, 2, 25},
  };
  for (const ModelCase& c : cases) {
    ExpectSameAsReference(c);
    if (HasFailure()) return;
  }
}

// The state after each of `run_count` runs of the reference walk from
// `seed`.
std::vector<uint32_t> ReferenceRunEnds(const ModelCase& c) {
  std::vector<uint32_t> ends;
  uint32_t seed = c.seed;
  const ReferenceModel model{c.present, c.collectors, c.without_doubles,
                             c.order_rest};
  for (uint64_t run = 0; run < c.runs; ++run) {
    ReferenceRuns(seed, c.album, c.pack, 1, model);
    ends.push_back(seed);
  }
  return ends;
}

// Packs that cross the blocks of pictures the walk takes at once: packs of
// three and four draws, of more draws than a block, with doubles and
// without. The small packs have runs that end at a block's last draw,
// which the walk takes before it makes the next block, as the fixture
// checks.
TEST(ModelRunsTest, PacksAcrossBlocksAsTheReference) {
  const ModelCase cases[] = {
      {40, 4, 2000, 0, 1, false, 3, 1, 3},
      {40, 4, 2000, 5, 2, true, 1, 1, 4},
      {10, 6, 3000, 0, 1, true, 0, 1, 1},
      {40, 4, 3000, 5, 1, true, 0, 1, 1},
      {30, 3, 2000, 0, 1, false, 0, 1, 7},
      {700, 1500, 200, 0, 1, false, 0, 1, 5},
      {1100, 1030, 20, 0, 1, true, 0, 1, 5},
  };
  for (const ModelCase& c : cases) {
    if (c.pack < 8) {
      std::set<uint32_t> block_ends;
      for (uint64_t draws = ModelWalkEngine::kBlockDraws;
           draws < c.runs * c.album * c.pack * 4;
           draws += ModelWalkEngine::kBlockDraws)
        block_ends.insert(JumpAhead(c.seed, draws));
      const std::vector<uint32_t> ends = ReferenceRunEnds(c);
      EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](uint32_t end) {
        return block_ends.count(end) > 0;
      })) << c.Describe();
    }
    for (unsigned threads : {1u, 3u}) {
      ModelCase on = c;
      on.threads = threads;
      ExpectSameAsReference(on);
    }
    if (HasFailure()) return;
  }
}

// Far more runs than a lap of the stream holds: the chain by draws goes
// round its laps and adds their cycles, and every run comes back, as the
// walk on one thread makes the same runs.
TEST(ModelRunsTest, LapsOfDrawsComeRound) {
  ModelCase c{3, 2, 2147483647, 0, 1, true, 0, 7, 21};
  RandomSource random;
  const CountedRuns chained = SimulateRuns<CountedRuns>(c.Request(), random);
  EXPECT_EQ(chained.run_count, c.runs);
  EXPECT_EQ(chained.distribution.run_count(), c.runs);
  // A run of three pictures in packs of two different ones takes at least
  // two packs, and so at least four draws.
  EXPECT_EQ(chained.min_packs, 2);
  // The same runs as one walk, up to the first runs of the chain's laps:
  // the first million on one thread.
  c.runs = 1000000;
  RandomSource one_random, chain_random;
  ModelCase one = c;
  one.threads = 1;
  EXPECT_EQ(SimulateRuns<CountedRuns>(one.Request(), one_random),
            SimulateRuns<CountedRuns>(c.Request(), chain_random));
  EXPECT_EQ(one_random.seed(), chain_random.seed());
}

// On one thread too, runs enough to fill a lap go round it by the chain:
// two collectors of ten pictures take one pack of 65536 draws a run, a lap
// is 65536 packs, and 2^31 - 1 runs come back at once.
TEST(ModelRunsTest, LapsOnOneThreadComeRound) {
  const ModelCase c{10, 65536, 2147483647, 0, 2, false, 0, 1, 77};
  RandomSource random;
  random.set_seed(c.seed);
  const CountedRuns runs = SimulateRuns<CountedRuns>(c.Request(), random);
  CountedRuns expected;
  static_cast<PackStatistics&>(expected) = {1, 1, 2147483647, 2147483647};
  expected.distribution.Add(1, 2147483647);
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(random.seed(), JumpAhead(77, uint64_t{2147483647} * 65536));
}

// The start of the stream through the request on every path the processor
// takes, and the start 0 as no start given.
TEST(ModelRunsTest, StartOfTheStreamOnEveryPath) {
  std::mt19937 generator(4294967295u);
  for (const EnginePathRecord& record : EnginePaths()) {
    if (!record.available()) continue;
    const EngineFactory factory = [&](uint32_t album, uint32_t pack) {
      return MakeCollectionEngine(album, pack, record.path,
                                  ChooseMarkLayout(album));
    };
    for (int i = 0; i < 12; ++i) {
      RunRequest request;
      request.album_size = 2 + generator() % 300;
      request.pack_size = 1 + generator() % 20;
      request.run_count = 1 + generator() % 3000;
      request.thread_count = std::array{1u, 2u, 3u, 7u}[i % 4];
      request.make_engine = factory;
      request.start_seed = i < 2 ? 0 : static_cast<uint32_t>(generator());
      RandomSource random, reference_random;
      reference_random.set_seed(*request.start_seed);
      EXPECT_EQ(
          SimulateRuns<CountedRuns>(request, random),
          ReferenceRuns<CountedRuns>(reference_random, request.album_size,
                                     request.pack_size, request.run_count))
          << record.name << " start " << *request.start_seed;
      EXPECT_EQ(random.seed(), reference_random.seed());
      if (*request.start_seed == 0) {
        RunRequest without = request;
        without.start_seed.reset();
        RandomSource program_random;
        EXPECT_EQ(SimulateRuns<CountedRuns>(without, program_random),
                  SimulateRuns<CountedRuns>(request, random = {}));
      }
    }
  }
}

}  // namespace
}  // namespace sammelbilder
