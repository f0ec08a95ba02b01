// The engine that makes the runs of one simulation. The result of every run
// is fixed by the one sequential stream of RandomBelow draws, so every engine
// must yield exactly the statistics of the plain algorithm: a run buys whole
// packs of `pack_size` draws, each marking picture RandomBelow(album_size),
// until every picture has been drawn; the last pack is counted whole.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/random.h"

namespace sammelbilder {

// Pack counts over all runs, 64-bit so that no sum or count ever wraps.
struct PackStatistics {
  static constexpr int64_t kNoMinimum = 2147483647;
  static constexpr int64_t kNoMaximum = -2147483647;

  int64_t min_packs = kNoMinimum;
  int64_t max_packs = kNoMaximum;
  int64_t total_packs = 0;

  void AddRun(int64_t packs) {
    if (packs <= min_packs) min_packs = packs;
    if (packs >= max_packs) max_packs = packs;
    total_packs += packs;
  }

  friend bool operator==(const PackStatistics&,
                         const PackStatistics&) = default;
};

class CollectionEngine {
 public:
  virtual ~CollectionEngine() = default;

  // Makes `run_count` runs for an album of `album_size` pictures, drawing
  // from `random` (which goes on from where it stands and is left after the
  // last draw). Requires album_size >= 1, pack_size >= 1, run_count >= 1,
  // and album_size no larger than the engine was made for.
  virtual PackStatistics Simulate(RandomSource& random, uint32_t album_size,
                                  uint32_t pack_size, uint32_t run_count) = 0;
};

// The program's engine, with its marks for `album_size` pictures allocated
// once. Throws std::bad_alloc when the memory cannot be had.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size);

}  // namespace sammelbilder
