// The collection simulation exactly as it is defined, with nothing made
// faster: a 32-bit counter per picture, reset for every run, whole packs of
// draws, and after every pack a scan from picture 0 that stops at the first
// picture not drawn yet (counters only grow within a run, so the scan goes
// on from where the last one stopped). Tests and benchmarks hold every
// engine, strategy and path against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

inline bool AlbumComplete(const std::vector<int32_t>& counts,
                          size_t& first_missing) {
  while (first_missing < counts.size() && counts[first_missing] != 0)
    ++first_missing;
  return first_missing == counts.size();
}

// `run_count` runs from the state `seed` of `Stream`, which is left after
// the last draw of the last pack, with pictures 0 .. present-1 there when
// each run starts (at most album_size: then a run of an album with pictures
// takes no pack). `Runs` is
// PackStatistics, or CountedRuns for every pack count.
template <typename Runs = PackStatistics, typename Stream = ProgramStream>
Runs ReferenceRuns(uint32_t& seed, uint32_t album_size, uint32_t pack_size,
                   uint64_t run_count, uint32_t present = 0) {
  std::vector<int32_t> counts(album_size);
  Runs runs;
  for (uint64_t run = 0; run < run_count; ++run) {
    std::fill(counts.begin(), counts.end(), 0);
    std::fill_n(counts.begin(), present, 1);
    size_t first_missing = 0;
    int64_t packs = 0;
    // A run with nothing missing buys no pack; the empty album is complete
    // after its first, empty, pack.
    if (present == 0 || present < album_size) {
      do {
        for (uint32_t i = 0; i < pack_size; ++i) {
          seed = Stream::Next(seed);
          ++counts[Stream::Picture(seed, album_size)];
        }
        ++packs;
      } while (!AlbumComplete(counts, first_missing));
    }
    runs.AddRun(packs);
  }
  if constexpr (requires { runs.Settle(); }) runs.Settle();
  return runs;
}

// The same from where `random` stands, which is left after the last pack.
template <typename Runs = PackStatistics>
Runs ReferenceRuns(RandomSource& random, uint32_t album_size,
                   uint32_t pack_size, uint64_t run_count,
                   uint32_t present = 0) {
  uint32_t seed = random.seed();
  Runs runs =
      ReferenceRuns<Runs>(seed, album_size, pack_size, run_count, present);
  random.set_seed(seed);
  return runs;
}

inline PackStatistics ReferenceSimulate(RandomSource& random,
                                        uint32_t album_size, uint32_t pack_size,
                                        uint32_t run_count) {
  return ReferenceRuns(random, album_size, pack_size, run_count);
}

}  // namespace sammelbilder
