// Micro-benchmarks of the collection engine: draws per second for typical and
// large albums, on each path this processor can run.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

// Draws are counted as packs times pack size, because a run's length is random and differs between
// iterations. Engine and random source are made once, before the timed loop, so their setup is not
// measured.
void BM_Simulate(benchmark::State& state, EnginePath path) {
  const auto album_size = static_cast<uint32_t>(state.range(0));
  const auto pack_size = static_cast<uint32_t>(state.range(1));
  const auto run_count = static_cast<uint32_t>(state.range(2));
  // Each path is registered below whatever the processor, so this test must come before the engine
  // is made. SkipWithError only marks the benchmark; the return is what leaves the function.
  if (!PathAvailable(path)) {
    state.SkipWithError("this processor cannot take this path");
    return;
  }
  auto engine = MakeCollectionEngine(album_size, pack_size, path,
                                     ChooseMarkLayout(album_size));
  RandomSource random;
  int64_t draws = 0;
  for (auto _ : state) {
    const PackStatistics statistics = engine->Simulate(random, run_count);
    benchmark::DoNotOptimize(statistics);
    // For album 1 with packs of 5, each of the 100000 runs ends after one pack: 100000 packs times
    // 5 gives 500000 draws per iteration.
    draws += statistics.total_packs * pack_size;
  }
  state.counters["draws_per_second"] = benchmark::Counter(
      static_cast<double>(draws), benchmark::Counter::kIsRate);
}

// The runs per iteration shrink as albums grow: completing 1000000 pictures takes about 14 million
// draws on average, so one run is enough work.
void AlbumSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"album", "pack", "runs"});
  benchmark->Args({1, 5, 100000});
  benchmark->Args({2, 1, 100000});
  benchmark->Args({10, 5, 10000});
  benchmark->Args({64, 1, 1000});
  benchmark->Args({640, 5, 1000});
  benchmark->Args({100000, 5, 1});
  benchmark->Args({1000000, 5, 1});
  benchmark->Args({5000000, 1, 1});
  benchmark->Unit(benchmark::kMillisecond);
}

// One run of a large album walked for one sixteenth of its pictures, as
// each of sixteen threads walks it: draws per second of the run.
void BM_DrawsToCompleteRange(benchmark::State& state, EnginePath path) {
  const auto album_size = static_cast<uint32_t>(state.range(0));
  if (!PathAvailable(path)) {
    state.SkipWithError("this processor cannot take this path");
    return;
  }
  auto engine =
      MakeCollectionEngine(album_size, 1, path, ChooseMarkLayout(album_size));
  // Dividing and multiplying by 64 rounds down, so both range bounds are multiples of 64: album
  // 1000000 gives 62500, then 62464, and the range 312320 to 374784. An album below 1024 would
  // give width 0.
  const uint32_t width = album_size / 16 / 64 * 64;
  int64_t draws = 0;
  uint32_t seed = 0;
  for (auto _ : state) {
    // Seeds count up from 0, so the paths meet the same seeds in the same order.
    draws += engine->DrawsToCompleteRange(seed, {5 * width, 6 * width});
    ++seed;
  }
  state.counters["draws_per_second"] = benchmark::Counter(
      static_cast<double>(draws), benchmark::Counter::kIsRate);
}

void RangeAlbums(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"album"});
  benchmark->Arg(1000000);
  benchmark->Arg(5000000);
  benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_DrawsToCompleteRange, Avx512, EnginePath::kAvx512)
    ->Apply(RangeAlbums);
BENCHMARK_CAPTURE(BM_DrawsToCompleteRange, Avx2, EnginePath::kAvx2)
    ->Apply(RangeAlbums);
BENCHMARK_CAPTURE(BM_DrawsToCompleteRange, Portable, EnginePath::kPortable)
    ->Apply(RangeAlbums);

BENCHMARK_CAPTURE(BM_Simulate, Avx512, EnginePath::kAvx512)->Apply(AlbumSizes);
BENCHMARK_CAPTURE(BM_Simulate, Avx2, EnginePath::kAvx2)->Apply(AlbumSizes);
BENCHMARK_CAPTURE(BM_Simulate, Portable, EnginePath::kPortable)
    ->Apply(AlbumSizes);

}  // namespace
}  // namespace sammelbilder

BENCHMARK_MAIN();
