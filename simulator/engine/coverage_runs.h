// Runs settled from the coverage of the whole period. A run that starts at
// a pack boundary takes ceil(C / pack) packs, where C is the coverage
// there, and the coverage depends only on the position in the generator's
// period. Where the pack is large next to most coverages, one sweep of the
// period finds the few boundaries whose run takes more than one pack, and
// the runs are then settled in pack order without a draw: exactly the
// runs of a sequential walk, for any number of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "simulator/engine/coverage_sweep.h"
#include "simulator/engine/long_run_scan.h"
#include "simulator/engine/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

struct CoverageRuns {
  PackStatistics statistics;
  uint32_t seed_after;  // the state after the last pack of the last run
};

// The runs of `run_count` fillings from the state `origin_seed` of
// `Stream`, as a sequential walk makes them, or nothing when the sweep
// finds more long run starts than the control's limit. Requires album_size
// from 1 to the period and pack_size >= 1.
template <typename Stream>
std::optional<CoverageRuns> RunsByCoverage(
    uint32_t origin_seed, uint32_t album_size, uint32_t pack_size,
    uint64_t run_count, unsigned thread_count, SweepControl& control,
    uint64_t stretch_boundaries = kStretchBoundaries) {
  const uint64_t lap_packs = LapPacksOfPeriod(pack_size, Stream::kPeriodBits);
  const SweepShape shape{album_size, pack_size,
                         static_cast<uint32_t>(Stream::kPeriod / lap_packs)};
  const std::optional<CoverageGaps> gaps =
      SweepPeriod<Stream>(origin_seed, shape, thread_count, control);
  if (!gaps) return std::nullopt;
  const PackStatistics statistics = ScanRunsInPackOrder(
      GapLongRuns(*gaps, pack_size, Stream::kPeriodBits, thread_count),
      lap_packs, run_count, stretch_boundaries);
  const uint64_t draws = static_cast<uint64_t>(statistics.total_packs) %
                         Stream::kPeriod * pack_size;
  return CoverageRuns{statistics, Stream::Jump(origin_seed, draws)};
}

// The runs of `run_count` fillings from where `random` stands, exactly as
// a sequential walk makes them, swept on up to `thread_count` threads;
// leaves `random` after the last pack. Adds to `*runs_done` (when not null)
// the sweep's share of the runs as it goes. Nothing, with `random` and
// `*runs_done` as they were, when the gaps outgrow their limit
// (kCoverageGapLimit).
// Requires album_size from 1 to 2^32 and pack_size >= 1; run_plan.h says
// where it pays.
std::optional<PackStatistics> MakeRunsByCoverage(
    uint32_t album_size, uint32_t pack_size, uint64_t run_count,
    RandomSource& random, unsigned thread_count,
    std::atomic<uint64_t>* runs_done);

}  // namespace sammelbilder
