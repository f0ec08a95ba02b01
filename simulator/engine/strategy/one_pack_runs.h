// Albums that need no draws to settle: every run of an album of one picture
// is complete after its first draw, and the empty album is complete after
// the first, empty, pack. Every run is then one pack, and only the state
// moves on, by the draws of the packs.
#pragma once

#include <cstdint>

#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"

namespace sammelbilder {

// `run_count` runs of one pack of `draws_per_pack` draws each.
inline PackStatistics OnePackRuns(uint64_t run_count, uint32_t draws_per_pack,
                                  RandomSource& random) {
  random.set_seed(JumpAhead(random.seed(), run_count * draws_per_pack));
  return {1, 1, static_cast<int64_t>(run_count), run_count};
}

}  // namespace sammelbilder
