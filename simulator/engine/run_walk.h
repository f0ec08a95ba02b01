// A walk of runs one after the other. An engine makes the runs, each starting
// where the last one ended, and hands each one over as it ends; the walk keeps
// the statistics and says when to stop. The walk is a concrete class so that
// handing over a run costs no call in the engines' inner loops.
#pragma once

#include <cstdint>

#include "simulator/engine/pack_statistics.h"

namespace sammelbilder {

class RunWalk {
 public:
  // A walk of `run_limit` runs (at least 1), the first starting at the state
  // `start_seed`.
  RunWalk(uint32_t start_seed, uint64_t run_limit)
      : seed_(start_seed), run_limit_(run_limit) {}

  // The state before the first draw of the next run.
  uint32_t seed() const { return seed_; }

  // Takes a run of `packs` packs whose last pack ended at the state
  // `seed_after`; returns whether another run is wanted.
  bool Take(int64_t packs, uint32_t seed_after) {
    statistics_.AddRun(packs);
    seed_ = seed_after;
    return statistics_.run_count < run_limit_;
  }

  const PackStatistics& statistics() const { return statistics_; }

 private:
  uint32_t seed_;
  uint64_t run_limit_;
  PackStatistics statistics_;
};

}  // namespace sammelbilder
