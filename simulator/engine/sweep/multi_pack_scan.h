// The runs of a chain settled from the pack boundaries where a run takes
// more than one pack. Every other run takes one pack, so the runs between
// two long ones are counted, not walked. The states at pack boundaries
// repeat after a lap of packs, so the multi-pack runs of one lap serve every
// lap; once the boundary where the chain enters a lap repeats, whole cycles of
// laps are added by arithmetic. The multi-pack runs of a lap are marked a
// stretch of boundaries at a time, a bit a boundary, so that neither how many
// there are nor the length of the lap bounds the memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "simulator/engine/sweep/coverage_sweep.h"
#include "simulator/engine/sweep/sweep_limits.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// A run start at a pack boundary that takes two packs or more.
struct MultiPackRun {
  uint32_t boundary;  // pack boundaries from the lap's start
  uint32_t packs;

  friend bool operator==(const MultiPackRun&, const MultiPackRun&) = default;
};

// The multi-pack runs among the boundaries first .. first + count - 1 of a lap:
// a bit for each boundary, set where the run there takes two packs or
// more, and the runs of three packs or more. Bits are found and cleared
// through a word of bits that says which of 64 words are not empty, so a
// stretch with few multi-pack runs costs little more than they do.
class MultiPackStretch {
 public:
  uint64_t first = 0;
  uint64_t count = 0;
  // The runs of three packs or more, sorted by boundary, one each, once
  // SortLonger has been called.
  std::vector<MultiPackRun> longer;

  // Empties the stretch and gives it boundaries `first` on.
  void Reset(uint64_t first_boundary, uint64_t boundary_count);

  // Marks a run of `packs` (at least 2) at `boundary`, which lies in the
  // stretch, on one thread.
  void Mark(uint64_t boundary, uint32_t packs);
  // Marks a run of two packs or more at `boundary` from any thread, its
  // packs given elsewhere.
  void MarkShared(uint64_t boundary);
  void SortLonger();

  bool Marked(uint64_t boundary) const;
  // The first marked boundary from `at` (in the stretch) on, else the
  // stretch's end.
  uint64_t NextMarked(uint64_t at) const;

 private:
  std::vector<uint64_t> bits_;   // bit i of word w: boundary first + 64w + i
  std::vector<uint64_t> words_;  // bit j of word v: bits_[64v + j] not empty
};

// Marks the multi-pack runs of a stretch that Reset gave its boundaries.
using MarkMultiPackRuns = std::function<void(MultiPackStretch&)>;

// Packs after which the pack-boundary states of a stream with a period of
// 2^period_bits repeat.
uint64_t LapPacksOfPeriod(uint32_t pack_size, int period_bits);

// Marks the multi-pack runs of a stretch from the gaps of a whole period's
// sweep with the pack as its threshold and a step of the largest power of two
// that divides both the pack size and the period, on up to `thread_count`
// threads. The boundary t lies at position t * pack_size modulo the period.
class GapMultiPackRuns {
 public:
  GapMultiPackRuns(const CoverageGaps& gaps, uint32_t pack_size,
                   int period_bits, unsigned thread_count);

  void operator()(MultiPackStretch& stretch) const;

 private:
  void MarkGap(const CoverageGap& gap, MultiPackStretch& stretch,
               std::vector<MultiPackRun>& longer) const;

  const CoverageGaps* gaps_;
  uint32_t pack_size_;
  uint64_t lap_packs_;
  uint64_t step_;
  uint64_t inverse_;  // of pack_size / step, modulo the lap
  unsigned thread_count_;
};

// The statistics of `run_count` runs from the lap's boundary 0 (their
// total of packs says where the last one ends), where the runs that `mark`
// marks take their packs and every other run one; the lap marked
// `stretch_boundaries` boundaries at a time. `Runs` is PackStatistics, or
// CountedRuns for every pack count.
template <typename Runs = PackStatistics>
Runs ScanRunsInPackOrder(const MarkMultiPackRuns& mark, uint64_t lap_packs,
                         uint64_t run_count,
                         uint64_t stretch_boundaries = kStretchBoundaries);

}  // namespace sammelbilder
