// The engine that makes the runs of one simulation. The result of every run
// is fixed by the one sequential stream of RandomBelow draws, so every engine
// must yield exactly the statistics of the plain algorithm: a run buys whole
// packs of `pack_size` draws, each marking picture RandomBelow(album_size),
// until every picture has been drawn; the last pack is counted whole.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/pack_statistics.h"
#include "simulator/engine/run_walk.h"
#include "simulator/random.h"

namespace sammelbilder {

// Pictures first .. last-1 of an album.
struct PictureRange {
  uint32_t first;
  uint32_t last;
};

class CollectionEngine {
 public:
  virtual ~CollectionEngine() = default;

  // Makes runs one after the other for an album of `album_size` pictures,
  // the first from walk.seed(), and hands each to walk.Take() until it
  // declines another. Requires album_size >= 1, pack_size >= 1, and
  // album_size no larger than the engine was made for.
  virtual void WalkRuns(uint32_t album_size, uint32_t pack_size,
                        RunWalk& walk) = 0;

  // Walks the draws of one run that starts at the state `seed`, looking only
  // at the pictures of `range`, and returns the number of draws up to and
  // including the one that drew the last of them. The run's completing draw
  // is the latest over ranges that cover the album. Several threads may call
  // this at once for ranges that do not overlap, if each range starts and
  // ends at a multiple of kRangeAlignment or at the album's end (the marks of
  // different ranges then share no memory word). An empty range gives 0.
  virtual uint64_t DrawsToCompleteRange(uint32_t seed, uint32_t album_size,
                                        PictureRange range) = 0;
  static constexpr uint32_t kRangeAlignment = 64;

  // Makes `run_count` runs (at least 1) from where `random` stands and
  // leaves it after the last draw of the last pack.
  PackStatistics Simulate(RandomSource& random, uint32_t album_size,
                          uint32_t pack_size, uint64_t run_count) {
    RunWalk walk(random.seed(), run_count);
    WalkRuns(album_size, pack_size, walk);
    random.set_seed(walk.seed());
    return walk.statistics();
  }
};

// The program's engine, with its marks for `album_size` pictures allocated
// once. Throws std::bad_alloc when the memory cannot be had.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size);

}  // namespace sammelbilder
