/*
 * Turns the starts that a sweep found into a table of long runs, then settles a chain of runs
 * against that table lap by lap. The table must be sorted, because each lap is entered by binary
 * search. A scanned lap gives its statistics and the boundary where the next run starts, which
 * becomes the next lap's entry; once an entry repeats, the laps since then are added in bulk.
 */
#include "simulator/engine/long_run_scan.h"

#include <algorithm>
#include <bit>

#include "simulator/engine/distributed_runs.h"
#include "simulator/engine/lap_cycle_finder.h"

namespace sammelbilder {
namespace {

// The inverse of an odd number modulo 2^64 (Newton's iteration doubles the
// correct low bits each time: 3, 6, 12, 24, 48, 96).
uint64_t OddInverse(uint64_t odd) {
  // An odd number times itself is 1 modulo 8, so it starts as its own inverse in the low three
  // bits.
  uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

struct LapPass {
  PackStatistics statistics;
  uint64_t next_start;  // where the next run starts, from this lap's start
};

class LapScanner {
 public:
  LapScanner(std::span<const LongRun> long_runs, uint64_t lap_packs)
      : long_runs_(long_runs), lap_packs_(lap_packs) {}

  // Runs from boundary `entry` until one starts beyond the lap or
  // `run_limit` runs are made.
  LapPass ScanLap(uint64_t entry, uint64_t run_limit) const {
    PackStatistics long_ones;
    uint64_t one_pack_runs = 0;
    uint64_t at = entry;
    uint64_t runs_left = run_limit;
    auto next = std::lower_bound(long_runs_.begin(), long_runs_.end(), at,
                                 [](const LongRun& run, uint64_t boundary) {
                                   return run.boundary < boundary;
                                 });
    while (runs_left > 0 && at < lap_packs_) {
      const uint64_t long_at =
          next == long_runs_.end() ? lap_packs_ : next->boundary;
      const uint64_t ones = std::min(long_at - at, runs_left);
      one_pack_runs += ones;
      runs_left -= ones;
      at += ones;
      // Without this exit a run beyond the limit would be added, or `next` read at the end of the
      // table.
      if (runs_left == 0 || at == lap_packs_) break;
      long_ones.AddRun(next->packs);
      --runs_left;
      // With a lap of 8 and a run of 3 packs at boundary 2, two single packs lead to 2, the long
      // run to 5, and a long run listed at 4 is skipped.
      at += next->packs;
      // The boundaries inside the long run are no run starts.
      while (next != long_runs_.end() && next->boundary < at) ++next;
    }
    PackStatistics statistics = long_ones;
    if (one_pack_runs > 0)
      statistics.Append(
          {1, 1, static_cast<int64_t>(one_pack_runs), one_pack_runs});
    return {statistics, at};
  }

 private:
  const std::span<const LongRun> long_runs_;
  const uint64_t lap_packs_;
};

}  // namespace

uint64_t LapPacksOfPeriod(uint32_t pack_size, int period_bits) {
  const int shared_twos = std::min(std::countr_zero(pack_size), period_bits);
  return uint64_t{1} << (period_bits - shared_twos);
}

std::vector<LongRun> LongRunsInPackOrder(SweptPieces pieces, uint32_t pack_size,
                                         int period_bits) {
  const uint64_t lap_packs = LapPacksOfPeriod(pack_size, period_bits);
  // For pack 6 and a period of 16 the step is 2, the lap 8 and the inverse of 3 is 3 modulo 8:
  // step index 5 gives 15 & 7 = 7, and 7 * 6 = 42 is position 10 again.
  const uint64_t step = (uint64_t{1} << period_bits) / lap_packs;
  // Boundary t lies at position t * pack; positions are multiples of the
  // step, so t = (position / step) * (pack / step)^-1 modulo the lap.
  const uint64_t inverse = OddInverse(pack_size / step);
  size_t count = 0;
  for (const auto& piece : pieces) count += piece.size();
  std::vector<LongRun> runs;
  runs.reserve(count);
  for (auto& piece : pieces) {
    for (const LongRunStart& start : piece)
      runs.push_back(
          {static_cast<uint32_t>((start.step_index * inverse) &
                                 (lap_packs - 1)),
           static_cast<uint32_t>((uint64_t{start.coverage} + pack_size - 1) /
                                 pack_size)});
    // The swap frees the piece's memory at once, where clear() would keep its capacity.
    LongRunStarts().swap(piece);
  }
  std::sort(runs.begin(), runs.end(), [](const LongRun& a, const LongRun& b) {
    return a.boundary < b.boundary;
  });
  return runs;
}

PackStatistics ScanRunsInPackOrder(std::span<const LongRun> long_runs,
                                   uint64_t lap_packs, uint64_t run_count) {
  const LapScanner scanner(long_runs, lap_packs);
  LapCycleFinder<PackStatistics> finder;
  PackStatistics statistics;
  uint64_t runs_left = run_count;
  uint64_t entry = 0;
  bool cycle_added = false;
  while (runs_left > 0) {
    if (!cycle_added) {
      const PackStatistics cycle = finder.CycleEndingAt(entry);
      if (cycle.run_count > 0) {
        const uint64_t cycles = runs_left / cycle.run_count;
        statistics.Append(Repeated(cycle, cycles));
        // With 37 runs left and a cycle of 10, three cycles leave 7 runs, scanned from the same
        // entry.
        runs_left -= cycles * cycle.run_count;
        cycle_added = true;
        continue;
      }
    }
    const LapPass lap = scanner.ScanLap(entry, runs_left);
    statistics.Append(lap.statistics);
    runs_left -= lap.statistics.run_count;
    if (!cycle_added) finder.RecordLap(lap.statistics);
    // A run may pass several lap ends: from boundary 1 of a lap of 2, five packs lead to 6, entry
    // 0.
    entry = lap.next_start % lap_packs;
  }
  return statistics;
}

}  // namespace sammelbilder
