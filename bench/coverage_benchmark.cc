// The coverage sweep: positions per second of one piece on one thread, for
// albums whose last draws fit the first-level cache, the second, and
// neither; beside the engine's draws per second (engine_benchmark) they
// give the sweep's cost in draws of a walk.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "simulator/engine/sweep/coverage_sweep.h"

namespace sammelbilder {
namespace {

void BM_SweepPiece(benchmark::State& state) {
  const auto album_size = static_cast<uint32_t>(state.range(0));
  const auto pack_size = static_cast<uint32_t>(state.range(1));
  constexpr uint64_t kPiece = uint64_t{1} << 24;
  uint64_t positions = 0;
  uint64_t first = 0;
  for (auto _ : state) {
    PieceSweep<ProgramStream> piece(0, {album_size, pack_size, 1}, first,
                                    first + kPiece);
    CoverageGaps found;
    SweepControl control;
    piece.Sweep(found, control);
    benchmark::DoNotOptimize(found.size());
    positions += kPiece;
    first += kPiece;
  }
  state.counters["positions_per_second"] = benchmark::Counter(
      static_cast<double>(positions), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SweepPiece)
    ->ArgNames({"album", "pack"})
    ->Args({1000, 15000})
    ->Args({65536, 3000001})
    ->Args({1 << 20, 30000000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sammelbilder

BENCHMARK_MAIN();
