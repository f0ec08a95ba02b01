// Where a run ends in the stream of draws. A run is complete after the pack
// that holds the draw which completed the album, and the next run starts right
// after that pack, so engines can walk a run draw by draw and settle the pack
// arithmetic once at the end.
#pragma once

#include <cstdint>

#include "simulator/collection_engine.h"
#include "simulator/random.h"
#include "simulator/random_jump.h"

namespace sammelbilder {

struct RunEnd {
  int64_t packs;        // packs bought in the run, the last one whole
  uint32_t seed_after;  // the state after the last draw of the last pack
};

// `completing_draw` counts the draws of the run up to and including the one
// that completed the album (1 or more); `run_start_seed` is the state before
// the run's first draw.
constexpr RunEnd EndOfRun(uint32_t run_start_seed, uint64_t completing_draw,
                          uint32_t pack_size) {
  // Most runs fit in 32 bits, where division is much cheaper.
  const uint64_t packs =
      completing_draw <= 0xFFFFFFFF - uint64_t{pack_size}
          ? (static_cast<uint32_t>(completing_draw) + pack_size - 1) / pack_size
          : (completing_draw + pack_size - 1) / pack_size;
  return {static_cast<int64_t>(packs),
          JumpAhead(run_start_seed, packs * pack_size)};
}

// Makes `run_count` runs one after the other. `draws_to_complete(seed)`
// walks one run from the state `seed` and returns the number of draws up to
// and including the one that completed the album.
template <typename DrawsToComplete>
PackStatistics SimulateRunByRun(RandomSource& random, uint32_t pack_size,
                                uint32_t run_count,
                                DrawsToComplete draws_to_complete) {
  PackStatistics statistics;
  uint32_t seed = random.seed();
  for (uint32_t run = 0; run < run_count; ++run) {
    const RunEnd end = EndOfRun(seed, draws_to_complete(seed), pack_size);
    statistics.AddRun(end.packs);
    seed = end.seed_after;
  }
  random.set_seed(seed);
  return statistics;
}

}  // namespace sammelbilder
