#include "simulator/engine/sweep/multi_pack_scan.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <type_traits>

#include "simulator/engine/stream/lap_cycle_finder.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/threads/worker_threads.h"

namespace sammelbilder {
namespace {

// The inverse of an odd number modulo 2^64 (Newton's iteration doubles the
// correct low bits each time: 3, 6, 12, 24, 48, 96).
uint64_t OddInverse(uint64_t odd) {
  uint64_t inverse = odd;
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  return inverse;
}

// Sorts runs by boundary and keeps the most packs of each: every picture
// missing at a boundary gave one.
void KeepMostPacksOfEach(std::vector<MultiPackRun>& runs) {
  std::sort(runs.begin(), runs.end(),
            [](const MultiPackRun& a, const MultiPackRun& b) {
              return a.boundary != b.boundary ? a.boundary < b.boundary
                                              : a.packs > b.packs;
            });
  runs.erase(std::unique(runs.begin(), runs.end(),
                         [](const MultiPackRun& a, const MultiPackRun& b) {
                           return a.boundary == b.boundary;
                         }),
             runs.end());
}

// `count` runs of one pack each.
template <typename Runs>
Runs RunsOfOnePack(uint64_t count) {
  Runs runs;
  static_cast<PackStatistics&>(runs) = {1, 1, static_cast<int64_t>(count),
                                        count};
  if constexpr (!std::is_same_v<Runs, PackStatistics>)
    runs.distribution.Add(1, count);
  return runs;
}

// Goes through laps a stretch of boundaries at a time, marking each stretch
// as it is entered; a lap of one stretch is marked once.
template <typename Runs>
class LapScanner {
 public:
  LapScanner(const MarkMultiPackRuns& mark, uint64_t lap_packs,
             uint64_t stretch_boundaries)
      : mark_(mark),
        lap_packs_(lap_packs),
        stretch_boundaries_(std::max<uint64_t>(stretch_boundaries, 1)) {}

  // Runs from boundary `entry` until one starts beyond the lap or
  // `run_limit` runs are made.
  LapRuns<Runs> ScanLap(uint64_t entry, uint64_t run_limit) {
    longer_seen_ = 0;
    Runs long_ones;
    uint64_t one_pack_runs = 0;
    uint64_t at = entry;
    uint64_t runs_left = run_limit;
    while (runs_left > 0 && at < lap_packs_) {
      const MultiPackStretch& stretch = StretchAt(at);
      const uint64_t long_at = stretch.NextMarked(at);
      const uint64_t ones = std::min(long_at - at, runs_left);
      one_pack_runs += ones;
      runs_left -= ones;
      at += ones;
      if (runs_left == 0 || at == stretch.first + stretch.count) continue;
      const uint32_t packs = PacksAt(stretch.longer, at);
      long_ones.AddRun(packs);
      --runs_left;
      at +=
          packs;  // the boundaries inside the multi-pack run are no run starts
    }
    if constexpr (requires { long_ones.Settle(); }) long_ones.Settle();
    Runs statistics = long_ones;
    if (one_pack_runs > 0)
      statistics.Append(RunsOfOnePack<Runs>(one_pack_runs));
    return {statistics, at % lap_packs_};
  }

 private:
  const MultiPackStretch& StretchAt(uint64_t boundary) {
    const uint64_t first = boundary / stretch_boundaries_ * stretch_boundaries_;
    if (!marked_ || stretch_.first != first) {
      stretch_.Reset(first, std::min(stretch_boundaries_, lap_packs_ - first));
      mark_(stretch_);
      marked_ = true;
      longer_seen_ = 0;
    }
    return stretch_;
  }

  // The packs of the multi-pack run at `at`: two, unless among the longer ones.
  // The multi-pack runs of a lap come in order, so the longer ones are gone
  // through once.
  uint32_t PacksAt(const std::vector<MultiPackRun>& longer, uint64_t at) {
    while (longer_seen_ < longer.size() && longer[longer_seen_].boundary < at)
      ++longer_seen_;
    return longer_seen_ < longer.size() && longer[longer_seen_].boundary == at
               ? longer[longer_seen_].packs
               : 2;
  }

  const MarkMultiPackRuns& mark_;
  const uint64_t lap_packs_;
  const uint64_t stretch_boundaries_;
  MultiPackStretch stretch_;
  bool marked_ = false;
  size_t longer_seen_ = 0;  // longer runs of the stretch behind the scan
};

}  // namespace

void MultiPackStretch::Reset(uint64_t first_boundary, uint64_t boundary_count) {
  first = first_boundary;
  count = boundary_count;
  longer.clear();
  const size_t word_count = (boundary_count + 63) / 64;
  if (bits_.size() != word_count) {
    bits_.assign(word_count, 0);
    words_.assign((word_count + 63) / 64, 0);
    return;
  }
  for (size_t v = 0; v < words_.size(); ++v) {
    for (uint64_t used = words_[v]; used != 0; used &= used - 1)
      bits_[64 * v + std::countr_zero(used)] = 0;
    words_[v] = 0;
  }
}

void MultiPackStretch::Mark(uint64_t boundary, uint32_t packs) {
  const uint64_t index = boundary - first;
  bits_[index / 64] |= uint64_t{1} << (index % 64);
  words_[index / 4096] |= uint64_t{1} << (index / 64 % 64);
  if (packs > 2) longer.push_back({static_cast<uint32_t>(boundary), packs});
}

// The compiler's atomic operations on the plain words, as std::atomic_ref
// would do them: the C++ library of the WebAssembly build has none yet.
void MultiPackStretch::MarkShared(uint64_t boundary) {
  const uint64_t index = boundary - first;
  const uint64_t before = __atomic_fetch_or(
      &bits_[index / 64], uint64_t{1} << (index % 64), __ATOMIC_RELAXED);
  if (before == 0)
    __atomic_fetch_or(&words_[index / 4096], uint64_t{1} << (index / 64 % 64),
                      __ATOMIC_RELAXED);
}

bool MultiPackStretch::Marked(uint64_t boundary) const {
  const uint64_t index = boundary - first;
  return (bits_[index / 64] >> (index % 64)) & 1;
}

uint64_t MultiPackStretch::NextMarked(uint64_t at) const {
  const uint64_t index = at - first;
  const size_t word = index / 64;
  const uint64_t here = bits_[word] & (~uint64_t{0} << (index % 64));
  if (here != 0) return first + 64 * word + std::countr_zero(here);
  // The words after this one that are not empty.
  size_t v = (word + 1) / 64;
  if (v >= words_.size()) return first + count;
  uint64_t used = words_[v] & (~uint64_t{0} << ((word + 1) % 64));
  while (used == 0) {
    if (++v == words_.size()) return first + count;
    used = words_[v];
  }
  const size_t next = 64 * v + std::countr_zero(used);
  return first + 64 * next + std::countr_zero(bits_[next]);
}

void MultiPackStretch::SortLonger() { KeepMostPacksOfEach(longer); }

uint64_t LapPacksOfPeriod(uint32_t pack_size, int period_bits) {
  const int shared_twos = std::min(std::countr_zero(pack_size), period_bits);
  return uint64_t{1} << (period_bits - shared_twos);
}

GapMultiPackRuns::GapMultiPackRuns(const CoverageGaps& gaps, uint32_t pack_size,
                                   int period_bits, unsigned thread_count)
    : gaps_(&gaps),
      pack_size_(pack_size),
      lap_packs_(LapPacksOfPeriod(pack_size, period_bits)),
      step_((uint64_t{1} << period_bits) / lap_packs_),
      // Boundary t lies at position t * pack; positions are multiples of
      // the step, so t = (position / step) * (pack / step)^-1 modulo the lap.
      inverse_(OddInverse(pack_size / step_)),
      thread_count_(thread_count) {}

void GapMultiPackRuns::operator()(MultiPackStretch& stretch) const {
  const CoverageGaps& gaps = *gaps_;
  const size_t chunk_count = std::clamp<size_t>(
      gaps.size(), 1, size_t{std::max(thread_count_, 1u)} * 4);
  std::vector<std::vector<MultiPackRun>> longer(chunk_count);
  ParallelFor(thread_count_, chunk_count, [&](size_t chunk) {
    const size_t first = gaps.size() * chunk / chunk_count;
    const size_t last = gaps.size() * (chunk + 1) / chunk_count;
    for (size_t i = first; i < last; ++i)
      MarkGap(gaps[i], stretch, longer[chunk]);
  });
  for (const std::vector<MultiPackRun>& runs : longer)
    stretch.longer.insert(stretch.longer.end(), runs.begin(), runs.end());
  stretch.SortLonger();
}

// Every position of the gap that is a multiple of the step is a boundary
// somewhere in the lap; those in the stretch are marked. The boundary of
// the next such position lies the inverse further on.
void GapMultiPackRuns::MarkGap(const CoverageGap& gap,
                               MultiPackStretch& stretch,
                               std::vector<MultiPackRun>& longer) const {
  const uint64_t lap_mask = lap_packs_ - 1;
  uint64_t position = (uint64_t{gap.first} + step_ - 1) & ~(step_ - 1);
  uint64_t boundary = (position / step_ * inverse_) & lap_mask;
  for (; position <= gap.last; position += step_) {
    const uint64_t index = boundary - stretch.first;
    if (index < stretch.count) {
      const uint64_t packs =
          (gap.CoverageAt(position) + pack_size_ - 1) / pack_size_;
      stretch.MarkShared(boundary);
      if (packs > 2)
        longer.push_back(
            {static_cast<uint32_t>(boundary), static_cast<uint32_t>(packs)});
    }
    boundary = (boundary + inverse_) & lap_mask;
  }
}

template <typename Runs>
Runs ScanRunsInPackOrder(const MarkMultiPackRuns& mark, uint64_t lap_packs,
                         uint64_t run_count, uint64_t stretch_boundaries) {
  LapScanner<Runs> scanner(mark, lap_packs, stretch_boundaries);
  return RunsOfLaps<Runs>(run_count, 0,
                          [&](uint64_t entry, uint64_t runs_left) {
                            return scanner.ScanLap(entry, runs_left);
                          });
}

template PackStatistics ScanRunsInPackOrder(const MarkMultiPackRuns&, uint64_t,
                                            uint64_t, uint64_t);
template CountedRuns ScanRunsInPackOrder(const MarkMultiPackRuns&, uint64_t,
                                         uint64_t, uint64_t);

}  // namespace sammelbilder
