// The engine that makes the runs of one simulation. The result of every run
// is fixed by the one sequential stream of RandomBelow draws, so every engine
// must yield exactly the statistics of the plain algorithm: a run buys whole
// packs of `pack_size` draws, each marking picture RandomBelow(album_size),
// until every picture has been drawn; the last pack is counted whole.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/tally/run_tally.h"
#include "simulator/random.h"

namespace sammelbilder {

// Pictures first .. last-1 of an album.
struct PictureRange {
  uint32_t first;
  uint32_t last;
};

// An engine is made for one album of at least two pictures and one pack
// size of at least one draw (albums of no picture or one need no draws to
// settle), and keeps its marks for that album.
class CollectionEngine {
 public:
  CollectionEngine(uint32_t album_size, uint32_t pack_size)
      : album_size_(album_size), pack_size_(pack_size) {}
  virtual ~CollectionEngine() = default;

  uint32_t album_size() const { return album_size_; }
  uint32_t pack_size() const { return pack_size_; }

  // Makes runs one after the other, the first from tally.seed(), and hands
  // each to tally.Take() until it declines another.
  virtual void MakeRuns(RunTally& tally) = 0;

  // The same runs for a tally of every pack count. Unless an engine makes
  // them its own way, each run is made on its own by MakeRuns.
  virtual void MakeCountedRuns(CountedRunsTally& tally) {
    for (bool more = true; more;) {
      RunTally one(tally.seed(), 1);
      MakeRuns(one);
      more = tally.Take(one.statistics().total_packs, one.seed());
    }
  }

  // The runs of a collection model other than the plain one, for the
  // engines that make them (model/model_walk_engine.h); other engines make
  // only plain runs and refuse.
  virtual void MakeModelRuns(ModelRunsTally&) {
    throw std::logic_error("this engine makes plain runs only");
  }
  virtual void MakeCountedModelRuns(CountedModelRunsTally&) {
    throw std::logic_error("this engine makes plain runs only");
  }

  // Walks the draws of one run that starts at the state `seed`, looking only
  // at the pictures of `range`, and returns the number of draws up to and
  // including the one that drew the last of them. The run's completing draw
  // is the latest over ranges that cover the album. Several threads may call
  // this at once for ranges that do not overlap, if each range starts and
  // ends at a multiple of kRangeAlignment or at the album's end (the marks of
  // different ranges then share no memory word). An empty range gives 0.
  virtual uint64_t DrawsToCompleteRange(uint32_t seed, PictureRange range) = 0;
  static constexpr uint32_t kRangeAlignment = 64;

  // The draws of one run with packs of one draw from the state `seed`, up
  // to and including its completing draw: the pictures missing at its
  // start, all looked at. An engine may walk it faster than as a range.
  virtual uint64_t DrawsToCompleteRun(uint32_t seed) {
    return DrawsToCompleteRange(seed, missing_pictures());
  }

  // Pictures 0 .. present-1 are there when each run starts (fewer than the
  // album's pictures): a run ends with the pack that completes the others.
  // Set before the first run; every engine honours it.
  void StartWithPresent(uint32_t present) { present_ = present; }
  uint32_t present() const { return present_; }
  // The pictures a run must draw.
  PictureRange missing_pictures() const { return {present_, album_size_}; }

  // Makes `run_count` runs (at least 1) from where `random` stands and
  // leaves it after the last draw of the last pack.
  PackStatistics Simulate(RandomSource& random, uint64_t run_count) {
    RunTally tally(random.seed(), run_count);
    MakeRuns(tally);
    random.set_seed(tally.seed());
    return tally.statistics();
  }

 private:
  const uint32_t album_size_;
  const uint32_t pack_size_;
  uint32_t present_ = 0;
};

// Makes the runs of `tally` on `engine`, for code written once for both
// kinds of tally.
inline void MakeRunsOn(CollectionEngine& engine, RunTally& tally) {
  engine.MakeRuns(tally);
}
inline void MakeRunsOn(CollectionEngine& engine, CountedRunsTally& tally) {
  engine.MakeCountedRuns(tally);
}
inline void MakeRunsOn(CollectionEngine& engine, ModelRunsTally& tally) {
  engine.MakeModelRuns(tally);
}
inline void MakeRunsOn(CollectionEngine& engine, CountedModelRunsTally& tally) {
  engine.MakeCountedModelRuns(tally);
}

}  // namespace sammelbilder
