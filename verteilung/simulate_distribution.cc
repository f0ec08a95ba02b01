// For now the distribution is collected by the plain walk; the engine's
// ways through the runs (threads, the chain of runs, cycles of laps) take
// its place once they collect distributions.
#include "verteilung/simulate_distribution.h"

#include "verteilung/plain_distribution.h"

namespace sammelbilder {

PackDistribution SimulateDistribution(const DistributionRequest& request) {
  return PlainWalkDistribution(request);
}

}  // namespace sammelbilder
