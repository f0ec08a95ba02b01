// The collection simulation exactly as it is defined, with nothing made
// faster: a 32-bit counter per picture, reset for every run, whole packs of
// draws, and after every pack a scan from picture 0 that stops at the first
// picture not drawn yet. Tests and benchmarks hold the engines against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/random.h"

namespace sammelbilder {

inline bool AlbumComplete(const std::vector<int32_t>& counts) {
  for (int32_t count : counts)
    if (count == 0) return false;
  return true;
}

inline PackStatistics ReferenceSimulate(RandomSource& random,
                                        uint32_t album_size, uint32_t pack_size,
                                        uint32_t run_count) {
  std::vector<int32_t> counts(album_size);
  PackStatistics statistics;
  for (uint32_t run = 0; run < run_count; ++run) {
    std::fill(counts.begin(), counts.end(), 0);
    int64_t packs = 0;
    do {
      for (uint32_t i = 0; i < pack_size; ++i)
        ++counts[random.RandomBelow(album_size)];
      ++packs;
    } while (!AlbumComplete(counts));
    statistics.AddRun(packs);
  }
  return statistics;
}

}  // namespace sammelbilder
