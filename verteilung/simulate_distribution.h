// The runs of the distribution program: exactly the runs that
// `sammelbilder ALBUM PACK RUNS` makes, with every run's pack count kept.
#pragma once

#include <atomic>
#include <cstdint>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/random.h"

namespace sammelbilder {

struct DistributionRequest {
  uint32_t album_size = 1;  // at least 1
  uint32_t pack_size = 1;   // at least 1
  uint64_t run_count = 1;   // at least 1
  // Pictures 0 .. present-1 are in the album when a run starts; below
  // album_size, so that every run buys at least one pack.
  uint32_t present = 0;
  // The first run starts where this stands; it is left after the last draw
  // of the last pack.
  RandomSource* random = nullptr;
  unsigned thread_count = 1;
  // Counts the runs done, for the progress line; none when null.
  std::atomic<uint64_t>* runs_done = nullptr;
};

// A run buys whole packs of pack_size draws, each picture RandomBelow(album)
// of the one continuous stream, until every picture is there; its last pack
// counts whole. Throws std::bad_alloc when memory is refused.
PackDistribution SimulateDistribution(const DistributionRequest& request);

}  // namespace sammelbilder
