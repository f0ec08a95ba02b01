// The runs of a simulation on the calling thread, made in pieces so that a
// progress line can count them as they are done.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/random.h"

namespace sammelbilder {

inline constexpr uint64_t kRunsPerPiece = 4096;

// Makes `run_count` runs on `engine` from where `random` stands and leaves
// it after the last pack, adding each piece to `*runs_done` (when not
// null). `Runs` is PackStatistics, or CountedRuns for every pack count.
template <typename Runs>
Runs MakeRunsInPieces(CollectionEngine& engine, RandomSource& random,
                      uint64_t run_count, std::atomic<uint64_t>* runs_done) {
  Runs runs;
  while (runs.run_count < run_count) {
    const uint64_t piece = std::min(kRunsPerPiece, run_count - runs.run_count);
    BasicRunTally<Runs> tally(random.seed(), piece);
    MakeRunsOn(engine, tally);
    random.set_seed(tally.seed());
    runs.Append(tally.statistics());
    if (runs_done != nullptr)
      runs_done->fetch_add(piece, std::memory_order_relaxed);
  }
  return runs;
}

}  // namespace sammelbilder
