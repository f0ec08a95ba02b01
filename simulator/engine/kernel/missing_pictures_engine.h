// An engine for runs that start with the album's first pictures already
// there: a run ends with the pack that completes the range of the missing
// ones, walked by the engine of the whole album.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/run_end.h"

namespace sammelbilder {

class MissingPicturesEngine final : public CollectionEngine {
 public:
  // Pictures 0 .. present-1 are there; present is below the album's size.
  MissingPicturesEngine(std::unique_ptr<CollectionEngine> whole,
                        uint32_t present)
      : CollectionEngine(whole->album_size(), whole->pack_size()),
        whole_(std::move(whole)),
        missing_{present, whole_->album_size()} {}

  void MakeRuns(RunTally& tally) override { MakeRunsOf(tally); }
  void MakeCountedRuns(CountedRunsTally& tally) override { MakeRunsOf(tally); }
  uint64_t DrawsToCompleteRange(uint32_t seed, PictureRange range) override {
    return whole_->DrawsToCompleteRange(seed, range);
  }
  PictureRange missing_pictures() const override { return missing_; }

 private:
  template <typename Tally>
  void MakeRunsOf(Tally& tally) {
    RunEnd end;
    do {
      const uint32_t seed = tally.seed();
      end = EndOfRun(seed, whole_->DrawsToCompleteRange(seed, missing_),
                     pack_size());
    } while (tally.Take(end.packs, end.seed_after));
  }

  std::unique_ptr<CollectionEngine> whole_;
  const PictureRange missing_;
};

}  // namespace sammelbilder
