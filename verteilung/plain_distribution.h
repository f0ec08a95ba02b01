// The plain walk of the runs: one draw after the other on one thread, with
// a mark per picture and a count of the pictures still missing. Slow but
// obviously right; the judge of every faster way to the same distribution.
#pragma once

#include "verteilung/simulate_distribution.h"

namespace sammelbilder {

// The same requirements and the same result as SimulateDistribution; the
// thread count is not used.
PackDistribution PlainWalkDistribution(const DistributionRequest& request);

}  // namespace sammelbilder
