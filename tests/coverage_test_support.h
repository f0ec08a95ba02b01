// What the tests of the coverage sweep share: a generator with a short
// period, so that whole periods and whole laps of pack boundaries are
// walked in a moment, and plain walks to hold the sweep against.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/stream/period_stream.h"
#include "simulator/random.h"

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

// Runs made pack by pack, draw by draw, from the state `seed`, which is
// left after the last pack, the pictures below `present` there when each
// run starts. `Runs` is PackStatistics or CountedRuns.
template <typename Stream, typename Runs = PackStatistics>
Runs PlainWalk(uint32_t& seed, uint32_t album_size, uint32_t pack_size,
               uint64_t run_count, uint32_t present = 0) {
  Runs statistics;
  std::vector<bool> drawn(album_size);
  for (uint64_t run = 0; run < run_count; ++run) {
    drawn.assign(album_size, false);
    for (uint32_t picture = 0; picture < present; ++picture)
      drawn[picture] = true;
    uint32_t missing = album_size - present;
    int64_t packs = 0;
    do {
      for (uint32_t i = 0; i < pack_size; ++i) {
        seed = Stream::Next(seed);
        const uint32_t picture = Stream::Picture(seed, album_size);
        if (!drawn[picture]) {
          drawn[picture] = true;
          --missing;
        }
      }
      ++packs;
    } while (missing > 0);
    statistics.AddRun(packs);
  }
  return statistics;
}

}  // namespace sammelbilder
