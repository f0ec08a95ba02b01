// The runs of a simulation with every pack count kept, on every way the
// program makes its runs (one thread, the chain of runs with its laps and
// cycles, picture ranges), and optionally with the first pictures of the
// album already there when each run starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"

namespace sammelbilder {

struct DistributedSimulation {
  uint32_t album_size;  // at least 1
  uint32_t pack_size;   // at least 1
  uint64_t run_count;   // at least 1
  // Pictures 0 .. present-1 are there when a run starts; below album_size,
  // so that every run buys at least one pack.
  uint32_t present = 0;
  unsigned thread_count = 1;
  // The engine's path; the program's choice when none is named.
  std::optional<EnginePath> path = std::nullopt;
};

// Makes the runs from where `random` stands and leaves it after the last
// draw of the last pack, adding to `*runs_done` (when not null) as runs are
// settled. With no picture there beforehand these are exactly the runs of
// the program's report. Throws std::bad_alloc when memory is refused.
CountedRuns SimulateDistributed(const DistributedSimulation& simulation,
                                    RandomSource& random,
                                    std::atomic<uint64_t>* runs_done);

}  // namespace sammelbilder
