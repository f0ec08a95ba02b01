// The runs of a chain settled from the pack boundaries where a run takes
// more than one pack. Every other run takes one pack, so the runs between
// two long ones are counted, not walked. The states at pack boundaries
// repeat after a lap of packs, so the long runs of one lap serve every lap;
// once the boundary where the chain enters a lap repeats, whole cycles of
// laps are added by arithmetic.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulator/engine/coverage_sweep.h"
#include "simulator/engine/pack_statistics.h"

namespace sammelbilder {

// A run start at a pack boundary that takes two packs or more.
struct LongRun {
  uint32_t boundary;  // pack boundaries from the lap's start
  uint32_t packs;

  friend bool operator==(const LongRun&, const LongRun&) = default;
};

// Packs after which the pack-boundary states of a stream with a period of
// 2^period_bits repeat.
uint64_t LapPacksOfPeriod(uint32_t pack_size, int period_bits);

// The positions a whole period's sweep found, with a step of the largest
// power of two that divides both the pack size and the period, turned into
// the long runs of one lap sorted by boundary; each piece is released once
// taken. The boundary t lies at position t * pack_size modulo the period.
std::vector<LongRun> LongRunsInPackOrder(SweptPieces pieces, uint32_t pack_size,
                                         int period_bits);

// The statistics of `run_count` runs from the lap's boundary 0 (their
// total of packs says where the last one ends), where the runs starting at
// `long_runs` (sorted by boundary, each below `lap_packs`) take their packs
// and every other run one.
PackStatistics ScanRunsInPackOrder(std::span<const LongRun> long_runs,
                                   uint64_t lap_packs, uint64_t run_count);

}  // namespace sammelbilder
