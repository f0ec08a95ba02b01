// The runs made as their statistics and their whole distribution of pack
// counts, for walks that must show every pack count, not only the smallest,
// the largest and the sum. Everything that tallies runs takes either this or
// the statistics alone, so that a walk that needs only the statistics pays
// nothing for the distribution.
#pragma once

#include <cstdint>

#include "simulator/engine/pack_distribution.h"
#include "simulator/engine/pack_statistics.h"

namespace sammelbilder {

struct DistributedRuns : PackStatistics {
  PackDistribution distribution;

  void AddRun(int64_t packs) {
    PackStatistics::AddRun(packs);
    distribution.Add(packs);
  }

  void Append(const DistributedRuns& later) {
    PackStatistics::Append(later);
    distribution.Append(later.distribution);
  }

  friend bool operator==(const DistributedRuns&,
                         const DistributedRuns&) = default;
};

// The runs of `count` repetitions of the runs of `cycle`.
inline PackStatistics Repeated(const PackStatistics& cycle, uint64_t count) {
  if (count == 0) return {};
  return {cycle.min_packs, cycle.max_packs,
          cycle.total_packs * static_cast<int64_t>(count),
          cycle.run_count * count};
}

inline DistributedRuns Repeated(const DistributedRuns& cycle, uint64_t count) {
  DistributedRuns repeated;
  static_cast<PackStatistics&>(repeated) =
      Repeated(static_cast<const PackStatistics&>(cycle), count);
  repeated.distribution = cycle.distribution.Scaled(count);
  return repeated;
}

}  // namespace sammelbilder
