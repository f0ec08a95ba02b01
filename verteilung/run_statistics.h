// What the simulated runs say beyond the four report lines: mean, spread
// and the pack counts that a given share of the runs did not exceed.
#pragma once

#include <cstdint>

#include "simulator/engine/tally/pack_distribution.h"

namespace sammelbilder {

struct RunMoments {
  double mean = 0;
  // The sample standard deviation (divided by runs − 1); 0 for one run.
  double standard_deviation = 0;
  // Of the mean: standard_deviation / √runs.
  double standard_error = 0;
};

// Requires at least one run.
RunMoments MomentsOf(const PackDistribution& distribution);

// The smallest pack count N such that at least parts / whole of the runs
// needed at most N packs. Requires at least one run and
// 0 < parts <= whole <= 1000.
int64_t PacksCoveringPart(const PackDistribution& distribution, uint32_t parts,
                          uint32_t whole);

// The same for `percent` % of the runs (0 < percent <= 100).
inline int64_t PacksCoveringShare(const PackDistribution& distribution,
                                  uint32_t percent) {
  return PacksCoveringPart(distribution, percent, 100);
}

}  // namespace sammelbilder
