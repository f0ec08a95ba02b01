// The distribution collected by the engine, on every way it makes its runs
// (threads, the chain of runs with its laps and cycles, picture ranges).
#include "verteilung/simulate_distribution.h"

#include "simulator/engine/strategy/simulate_runs.h"

namespace sammelbilder {

PackDistribution SimulateDistribution(const DistributionRequest& request) {
  DistributedSimulation simulation;
  simulation.album_size = request.album_size;
  simulation.pack_size = request.pack_size;
  simulation.run_count = request.run_count;
  simulation.present = request.present;
  simulation.thread_count = request.thread_count;
  return SimulateDistributed(simulation, *request.random, request.runs_done)
      .distribution;
}

}  // namespace sammelbilder
