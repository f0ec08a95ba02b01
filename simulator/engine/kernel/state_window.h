// The states whose draws fall in a range of pictures. A state s draws
// picture floor(s * n / 2^32) of an album of n pictures, which grows with s,
// so the states of pictures first .. last-1 are one interval:
//   first <= picture  exactly when  s * n >= first * 2^32,
//                     exactly when  s >= ceil(first * 2^32 / n),
//   picture < last    exactly when  s < ceil(last * 2^32 / n).
// A walk for a range can therefore pick its draws with one unsigned compare
// of the state, and scale only the draws it picked.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/random.h"

namespace sammelbilder {

struct StateWindow {
  uint32_t low;  // the first state of the range
  // The number of the range's states less one: every picture has at least
  // one state (n <= 2^32), so a non-empty range has at least one, and all
  // 2^32 states still fit in 32 bits.
  uint32_t span_less_one;

  constexpr bool Holds(uint32_t seed) const {
    return seed - low <= span_less_one;
  }
};

// The first state that draws `picture` or a later one (2^32 for the album's
// end).
constexpr uint64_t FirstStateOf(uint64_t picture, uint32_t album_size) {
  return ((picture << 32) + album_size - 1) / album_size;
}

// The states of a non-empty range of an album of `album_size` pictures.
constexpr StateWindow StatesOfRange(uint32_t album_size, PictureRange range) {
  const uint64_t low = FirstStateOf(range.first, album_size);
  const uint64_t end = FirstStateOf(range.last, album_size);
  return {static_cast<uint32_t>(low), static_cast<uint32_t>(end - low - 1)};
}

// The 1-based draw, among the `count` draws after `seed`, of the
// `hit`-th (0-based) draw that `window` holds. The walks keep only the
// states of their hits; the one block that completes a range is walked
// again here to find where the completing hit stood.
inline uint32_t DrawOfHit(uint32_t seed, uint32_t count, StateWindow window,
                          uint32_t hit) {
  for (uint32_t draw = 1; draw <= count; ++draw) {
    seed = NextRandomSeed(seed);
    if (window.Holds(seed) && hit-- == 0) return draw;
  }
  return 0;  // fewer hits than that: not reached by a correct caller
}

}  // namespace sammelbilder
