// What the tests of the coverage sweep share: a generator with a short
// period, so that whole periods and whole laps of pack boundaries are
// walked in a moment, and the plain coverage of a run.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/stream/period_stream.h"
#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {

// The program's multiplier and increment on 14-bit states: a period of
// 16384 draws.
using ShortStream = PeriodStream<14, kRandomMultiplier, kRandomIncrement>;

// The draws after the state `seed` until every picture has been drawn.
template <typename Stream>
uint64_t ForwardCoverage(uint32_t seed, uint32_t album_size) {
  std::vector<bool> drawn(album_size, false);
  uint32_t missing = album_size;
  uint64_t draws = 0;
  while (missing > 0) {
    seed = Stream::Next(seed);
    ++draws;
    const uint32_t picture = Stream::Picture(seed, album_size);
    if (!drawn[picture]) {
      drawn[picture] = true;
      --missing;
    }
  }
  return draws;
}

}  // namespace sammelbilder
