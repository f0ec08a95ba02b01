// The walk of one run for a range of pictures, the same on every path. The
// draws of a block are picked by their states (state_window.h) and only the
// states of the hits are kept, packed in draw order into a buffer; then the
// hits are marked, and only the block that completes the range is walked
// again, to find where its completing hit stood.
//
// A path gives the walk a type `Steps` with
//   kStoreLanes: how many states CollectHits may store from a hit on (a
//     vector store writes whole vectors past the last hit);
//   uint32_t CollectHits(uint32_t seed, StateWindow window, uint32_t* hits):
//     packs the states of the kRangeBlock draws after `seed` that `window`
//     holds into `hits`, in draw order, and returns their number;
//   uint32_t MarkSparseHits(Marks&, const uint32_t* states, uint32_t count,
//     uint32_t album_size, uint32_t& missing): what MarkHitStates does, for
//     a range whose pictures are mostly marked already, where most hits
//     only read their marks and a mark is written only when it is new, so
//     that cache lines stay clean.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/state_window.h"
#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"

namespace sammelbilder {

// Draws per block of a range walk: a buffer of their hits fits the stack of
// any thread and the first-level cache.
inline constexpr uint32_t kRangeBlock = 4096;

// Room in the hit buffer beyond a block's hits: one store of the widest
// vector (sixteen lanes).
inline constexpr uint32_t kHitSlack = 16;

// Marks the pictures of the `count` hit states, in draw order, and takes the
// new ones from `missing`. Returns the 0-based index of the hit that made
// `missing` 0, or `count` if none did.
template <typename Marks>
uint32_t MarkHitStates(Marks& marks, const uint32_t* states, uint32_t count,
                       uint32_t album_size, uint32_t& missing) {
  if (count < missing) {
    // Too few to complete the range: only the number of new ones counts,
    // so the loop has no exit to predict.
    uint32_t fresh = 0;
#pragma GCC unroll 4
    for (uint32_t i = 0; i < count; ++i)
      fresh += marks.Mark(ScaleSeed(states[i], album_size));
    missing -= fresh;
    return count;
  }
  for (uint32_t i = 0; i < count; ++i) {
    missing -= marks.Mark(ScaleSeed(states[i], album_size));
    if (missing == 0) return i;
  }
  return count;
}

// The steps of a path that makes one draw at a time.
struct ScalarRangeSteps {
  // Every state is stored, and only a hit moves the count on: no branch.
  static constexpr uint32_t kStoreLanes = 1;

  static uint32_t CollectHits(uint32_t seed, StateWindow window,
                              uint32_t* hits) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < kRangeBlock; ++i) {
      seed = NextRandomSeed(seed);
      hits[count] = seed;
      count += window.Holds(seed);
    }
    return count;
  }

  template <typename Marks>
  static uint32_t MarkSparseHits(Marks& marks, const uint32_t* states,
                                 uint32_t count, uint32_t album_size,
                                 uint32_t& missing) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t picture = ScaleSeed(states[i], album_size);
      if (marks.Marked(picture)) continue;
      marks.Mark(picture);
      if (--missing == 0) return i;
    }
    return count;
  }
};

// The draws of one run from the state `seed` up to and including the one
// that drew the last picture of `range` (0 for an empty range), found with
// the path's `Steps`. Writes nothing but the range's marks and the stack, so
// that threads can walk ranges that share no word of marks at once.
template <typename Steps, typename Marks>
uint64_t WalkRange(Marks& marks, uint32_t seed, uint32_t album_size,
                   PictureRange range) {
  static_assert(Steps::kStoreLanes <= kHitSlack,
                "the hit buffer must hold a whole store past the last hit");
  marks.ClearRange(range.first, range.last);
  if (range.first == range.last) return 0;
  const uint32_t width = range.last - range.first;
  uint32_t missing = width;
  const StateWindow window = StatesOfRange(album_size, range);
  const AffineStep block_step = StepsOf(kRangeBlock);
  alignas(64) uint32_t hits[kRangeBlock + kHitSlack];
  for (uint64_t drawn = 0;; drawn += kRangeBlock) {
    const uint32_t count = Steps::CollectHits(seed, window, hits);
    const uint32_t completing =
        MostlyMarked(missing, width, false)
            ? Steps::MarkSparseHits(marks, hits, count, album_size, missing)
            : MarkHitStates(marks, hits, count, album_size, missing);
    if (completing < count)
      return drawn + DrawOfHit(seed, kRangeBlock, window, completing);
    seed = block_step.Apply(seed);
  }
}

}  // namespace sammelbilder
