// The collection as a collector models it beyond the plain album: packs
// that never hold a picture twice, a group of collectors who share every
// pack and swap, and the last few missing pictures ordered instead of
// bought in packs.
#pragma once

#include <cstdint>

namespace sammelbilder {

struct CollectionModel {
  uint32_t album_size = 0;
  uint32_t pack_size = 0;
  // Pictures 0 .. present-1 count `collectors` when each run starts.
  uint32_t present = 0;
  // Each picture counts up to this many draws: the group needs it so often.
  uint32_t collectors = 1;
  // A draw that repeats a picture of the same pack is discarded and the
  // next one drawn instead, until the pack holds pack_size pictures (at
  // most album_size).
  bool without_doubles = false;
  // A run ends after the first pack at whose end at most this many
  // pictures are missing; they are ordered.
  uint32_t order_rest = 0;

  // Whether this is the program's plain collection, pictures there
  // beforehand included, which the vector engines and sweeps make.
  bool plain() const {
    return !without_doubles && collectors == 1 && order_rest == 0;
  }

  // The pictures missing when a run starts: each picture less its count.
  uint64_t missing_at_start() const {
    return uint64_t{album_size - present} * collectors;
  }

  // The draws of one step of the stream by which a chain of runs cuts it:
  // a pack where its draws are fixed, a single draw where they vary.
  uint32_t step_draws() const { return without_doubles ? 1 : pack_size; }
};

}  // namespace sammelbilder
