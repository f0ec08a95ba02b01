// The SIMD128 engine held to the portable one, in the WebAssembly build the
// page runs (scripts/test-web.sh runs it under Node.js): random small
// inputs, both mark layouts, pictures already there, and the thread counts
// the page uses. Prints each difference; the exit code is the number of
// cases that differ (at most 1).
#include "simulator/engine/paths/engine_paths.h"

#include <cinttypes>
#include <cstdio>
#include <random>

#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

struct Case {
  uint32_t album, pack, runs, present;
  uint32_t seed;
};

CountedRuns Runs(const Case& c, EnginePath path, unsigned threads,
                 uint32_t& seed_after) {
  RunRequest request;
  request.album_size = c.album;
  request.pack_size = c.pack;
  request.run_count = c.runs;
  request.present = c.present;
  request.thread_count = threads;
  request.make_engine = [path](uint32_t album_size, uint32_t pack_size) {
    return MakeCollectionEngine(album_size, pack_size, path,
                                ChooseMarkLayout(album_size));
  };
  RandomSource random;
  random.set_seed(c.seed);
  CountedRuns runs = SimulateRuns<CountedRuns>(request, random);
  seed_after = random.seed();
  return runs;
}

bool Same(const CountedRuns& a, const CountedRuns& b) {
  return static_cast<const PackStatistics&>(a) ==
             static_cast<const PackStatistics&>(b) &&
         a.distribution.entries() == b.distribution.entries();
}

int Check(const Case& c, unsigned threads) {
  uint32_t portable_seed = 0, vector_seed = 0;
  const CountedRuns portable = Runs(c, EnginePath::kPortable, 1, portable_seed);
  const CountedRuns vector =
      Runs(c, EnginePath::kWasmSimd128, threads, vector_seed);
  if (Same(portable, vector) && portable_seed == vector_seed) return 0;
  std::printf(
      "differs: album %u pack %u runs %u present %u seed %u, %u "
      "threads: total %" PRId64 " against %" PRId64 "\n",
      c.album, c.pack, c.runs, c.present, c.seed, threads, vector.total_packs,
      portable.total_packs);
  return 1;
}

// One engine's runs straight from the engine, in both layouts of marks.
int CheckEngine(const Case& c) {
  int failures = 0;
  for (MarkLayout layout : {MarkLayout::kBytes, MarkLayout::kBits}) {
    RandomSource a, b;
    a.set_seed(c.seed);
    b.set_seed(c.seed);
    const PackStatistics portable =
        MakeCollectionEngine(c.album, c.pack, EnginePath::kPortable, layout)
            ->Simulate(a, c.runs);
    const PackStatistics vector =
        MakeCollectionEngine(c.album, c.pack, EnginePath::kWasmSimd128, layout)
            ->Simulate(b, c.runs);
    if (!(portable == vector) || a.seed() != b.seed()) {
      std::printf("engine differs: album %u pack %u runs %u seed %u, %s\n",
                  c.album, c.pack, c.runs, c.seed,
                  layout == MarkLayout::kBytes ? "bytes" : "bits");
      ++failures;
    }
  }
  return failures;
}

}  // namespace
}  // namespace sammelbilder

int main() {
  using namespace sammelbilder;
  if (!PathAvailable(EnginePath::kWasmSimd128)) {
    std::printf("no SIMD128 path in this build\n");
    return 1;
  }
  std::mt19937 generator(20270103);
  auto below = [&](uint32_t n) {
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(generator);
  };
  int failures = 0, cases = 0;
  // Small albums (the stream of packs), the few-missing lookups of middle
  // albums, bit marks of large ones; packs from one draw to more than the
  // album.
  const uint32_t albums[] = {2, 3, 10, 33, 64, 65, 640, 5000, 300000};
  for (int i = 0; i < 120; ++i) {
    Case c;
    c.album = i < 9 ? albums[i] : 2 + below(i % 3 == 0 ? 70 : 3000);
    c.pack = 1 + below(i % 5 == 0 ? 200 : 12);
    c.runs = 1 + below(c.album > 10000 ? 4 : 400);
    c.present = i % 4 == 0 ? below(c.album) : 0;
    c.seed = static_cast<uint32_t>(generator());
    for (unsigned threads : {1u, 2u, 4u}) failures += Check(c, threads);
    if (c.present == 0) failures += CheckEngine(c);
    ++cases;
  }
  std::printf("%d cases, %d differences\n", cases, failures);
  return failures == 0 ? 0 : 1;
}
