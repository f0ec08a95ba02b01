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

#include "simulator/engine/sweep/coverage_sweep.h"
#include "simulator/engine/sweep/multi_pack_scan.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

// `Runs` is PackStatistics, or CountedRuns for every pack count.
template <typename Runs>
struct CoverageRuns {
  Runs statistics;
  uint32_t seed_after;  // the state after the last pack of the last run
};

// How the runs of a sweep are asked for.
struct CoverageRunsShape {
  uint32_t album_size;  // from 1 to the period
  uint32_t pack_size;   // at least 1
  uint64_t run_count;
  // The album's first pictures, there when every run starts (fewer than
  // album_size).
  uint32_t present = 0;
};

// The runs of `runs.run_count` fillings from the state `origin_seed` of
// `Stream`, as a sequential walk makes them, or nothing when the sweep
// finds more gaps than the control's limit. The multi-pack runs are marked
// `stretch_boundaries` pack boundaries at a time.
template <typename Stream, typename Runs = PackStatistics>
std::optional<CoverageRuns<Runs>> RunsByCoverage(
    uint32_t origin_seed, const CoverageRunsShape& runs, unsigned thread_count,
    SweepControl& control, uint64_t stretch_boundaries = kStretchBoundaries) {
  const uint64_t lap_packs =
      LapPacksOfPeriod(runs.pack_size, Stream::kPeriodBits);
  const SweepShape shape{runs.album_size, runs.pack_size,
                         static_cast<uint32_t>(Stream::kPeriod / lap_packs),
                         runs.present};
  const std::optional<CoverageGaps> gaps =
      SweepPeriod<Stream>(origin_seed, shape, thread_count, control);
  if (!gaps) return std::nullopt;
  const Runs statistics = ScanRunsInPackOrder<Runs>(
      GapMultiPackRuns(*gaps, runs.pack_size, Stream::kPeriodBits,
                       thread_count),
      lap_packs, runs.run_count, stretch_boundaries);
  const uint64_t draws = static_cast<uint64_t>(statistics.total_packs) %
                         Stream::kPeriod * runs.pack_size;
  return CoverageRuns<Runs>{statistics, Stream::Jump(origin_seed, draws)};
}

// The runs of `runs.run_count` fillings from where `random` stands,
// exactly as a sequential walk makes them, swept on up to `thread_count`
// threads; leaves `random` after the last pack. Adds to `*runs_done` (when
// not null) the sweep's share of the runs as it goes. Nothing, with
// `random` and `*runs_done` as they were, when the gaps outgrow their limit
// (`gap_limit`).
// Requires album_size from 1 to 2^32 and pack_size >= 1; run_plan.h says
// where it pays.
template <typename Runs = PackStatistics>
std::optional<Runs> MakeRunsByCoverage(const CoverageRunsShape& runs,
                                       RandomSource& random,
                                       unsigned thread_count,
                                       std::atomic<uint64_t>* runs_done,
                                       uint64_t gap_limit = kCoverageGapLimit);

}  // namespace sammelbilder
