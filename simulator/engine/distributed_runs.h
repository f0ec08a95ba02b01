// The runs made as their statistics and their whole distribution of pack
// counts, for walks that must show every pack count, not only the smallest,
// the largest and the sum. Everything that tallies runs takes either this or
// the statistics alone, so that a walk that needs only the statistics pays
// nothing for the distribution.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/pack_distribution.h"
#include "simulator/engine/pack_statistics.h"

namespace sammelbilder {

struct DistributedRuns : PackStatistics {
  // Every run taken, once Settle() has been called since the last AddRun.
  PackDistribution distribution;

  // Runs of small albums come by the billion, a few packs each: those of
  // fewer than this many packs are counted in place, at one increment a
  // run, and go into the distribution when it is settled.
  static constexpr int64_t kCountedInPlace = 64;

  void AddRun(int64_t packs) {
    PackStatistics::AddRun(packs);
    CountInPlace(packs, 1);
  }

  // Counts `count` runs of `packs` packs in the distribution alone, for
  // runs whose statistics are added as a whole batch.
  void CountInPlace(int64_t packs, uint64_t count) {
    if (packs >= 0 && packs < kCountedInPlace) [[likely]] {
      if (short_runs_.empty()) short_runs_.resize(kCountedInPlace);
      short_runs_[packs] += count;
    } else {
      distribution.Add(packs, count);
    }
  }

  // Puts the runs counted in place into the distribution.
  void Settle() {
    for (int64_t packs = 0; packs < std::ssize(short_runs_); ++packs)
      distribution.Add(packs, short_runs_[packs]);
    short_runs_.clear();
  }

  void Append(const DistributedRuns& later) {
    PackStatistics::Append(later);
    distribution.Append(later.distribution);
    if (later.short_runs_.empty()) return;
    if (short_runs_.empty()) short_runs_.resize(kCountedInPlace);
    for (size_t i = 0; i < short_runs_.size(); ++i)
      short_runs_[i] += later.short_runs_[i];
  }

  // The runs of `count` repetitions of the settled runs of `cycle`.
  friend DistributedRuns Repeated(const DistributedRuns& cycle, uint64_t count);

  friend bool operator==(const DistributedRuns& a, const DistributedRuns& b) {
    DistributedRuns settled_a = a, settled_b = b;
    settled_a.Settle();
    settled_b.Settle();
    return static_cast<const PackStatistics&>(a) ==
               static_cast<const PackStatistics&>(b) &&
           settled_a.distribution == settled_b.distribution;
  }

 private:
  std::vector<uint64_t> short_runs_;  // empty once settled
};

// The runs of `count` repetitions of the runs of `cycle`.
inline PackStatistics Repeated(const PackStatistics& cycle, uint64_t count) {
  if (count == 0) return {};
  return {cycle.min_packs, cycle.max_packs,
          cycle.total_packs * static_cast<int64_t>(count),
          cycle.run_count * count};
}

inline DistributedRuns Repeated(const DistributedRuns& cycle, uint64_t count) {
  DistributedRuns settled = cycle;
  settled.Settle();
  DistributedRuns repeated;
  static_cast<PackStatistics&>(repeated) =
      Repeated(static_cast<const PackStatistics&>(settled), count);
  repeated.distribution = settled.distribution.Scaled(count);
  return repeated;
}

}  // namespace sammelbilder
