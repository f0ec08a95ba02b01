// The walk of one run for a range of pictures, shared by the vector paths.
// A path supplies `collect_hits(seed, window, hits)`: it packs the states of
// the kRangeBlock draws after `seed` that `window` holds into `hits`, in draw
// order, and returns their number; and `mark_sparse(states, count,
// album_size, missing)`, which does what MarkHitStates does, for a range
// whose pictures are mostly marked already (most hits then only read their
// marks). The walk marks the hits block by block, in draw order; only the
// block that completes the range is walked again, to find where its
// completing hit stood.
#pragma once

#include <cstdint>

#include "simulator/engine/collection_engine.h"
#include "simulator/engine/random_jump.h"
#include "simulator/engine/state_window.h"
#include "simulator/random.h"

namespace sammelbilder {

// Draws per block of a range walk: a buffer of their hits fits the stack of
// any thread and the first-level cache.
inline constexpr uint32_t kRangeBlock = 4096;

// The draws of one run from `seed` up to the one that drew the last picture
// of the non-empty `range`, whose marks are clear.
template <typename Marks, typename CollectHits, typename MarkSparse>
uint64_t WalkRange(Marks& marks, uint32_t seed, uint32_t album_size,
                   PictureRange range, CollectHits collect_hits,
                   MarkSparse mark_sparse) {
  const uint32_t width = range.last - range.first;
  uint32_t missing = width;
  const StateWindow window = StatesOfRange(album_size, range);
  const AffineStep block_step = StepsOf(kRangeBlock);
  alignas(64) uint32_t hits[kRangeBlock + 16];
  uint64_t drawn = 0;
  for (;; drawn += kRangeBlock) {
    const uint32_t count = collect_hits(seed, window, hits);
    const uint32_t completing =
        2 * uint64_t{missing} < width
            ? mark_sparse(hits, count, album_size, missing)
            : MarkHitStates(marks, hits, count, album_size, width, missing);
    if (completing < count)
      return drawn + DrawOfHit(seed, kRangeBlock, window, completing);
    seed = block_step.Apply(seed);
  }
}

}  // namespace sammelbilder
