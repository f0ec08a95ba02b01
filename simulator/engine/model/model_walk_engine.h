// A plain walk of the runs of any collection model, one draw after the
// other, for the models that the vector engines do not make. The pictures
// of consecutive draws come a block at a time from the path's fill, in its
// vector instructions; the walk counts them. Each run depends only on the
// state at its start, so a chain of runs spreads these runs over threads as
// it does the plain ones, by the model's steps.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/model/collection_model.h"
#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {

class ModelWalkEngine final : public CollectionEngine {
 public:
  // For an album of at least one picture, packs of at least one draw (at
  // most the album's pictures without doubles) and at least one collector,
  // whose runs start with more than order_rest pictures missing. Its
  // pack_size() is the model's step (CollectionModel::step_draws). The
  // pictures are made by `fill`, the chosen path's when null.
  explicit ModelWalkEngine(const CollectionModel& model,
                           PictureFill fill = nullptr);

  void MakeModelRuns(ModelRunsTally& tally) override { MakeRunsOf(tally); }
  void MakeCountedModelRuns(CountedModelRunsTally& tally) override {
    MakeRunsOf(tally);
  }
  // The packs alone.
  void MakeRuns(RunTally& tally) override;
  // Only the plain model has one completing draw for a range of pictures:
  // the strategies give this engine no ranges.
  uint64_t DrawsToCompleteRange(uint32_t, PictureRange) override;

  // Draws whose pictures are made at once: a multiple of the fill's grain.
  static constexpr uint32_t kBlockDraws = 1024;

 private:
  template <typename Tally>
  void MakeRunsOf(Tally& tally) {
    StartAt(tally.seed());
    ModelRun run;
    do {
      run = Run();
    } while (tally.TakeRun(run, SeedAfterTaken()));
  }

  // The next draw is the first after the state `seed`.
  void StartAt(uint32_t seed);
  // The state after the last draw taken.
  uint32_t SeedAfterTaken() const;
  // Makes the pictures of the next block, once the draws of this one are
  // all taken.
  void NextBlock();

  // One run from the next draw on; it takes the draws of its packs.
  ModelRun Run();
  ModelRun RunWithDoubles();
  // Counts stretches of draws blindly while the run cannot end in them;
  // returns their draws and leaves the missing pictures in `missing`.
  uint64_t CountBlindStretches(uint64_t& missing);
  // Adds the pictures of the next `draws` draws to their counts, past the
  // collectors.
  void CountBlindly(uint64_t draws);
  // Brings each count back to at most the collectors; returns the missing
  // pictures.
  uint64_t SettleCounts();
  // Counts the draws exactly up to the one that brings the missing pictures
  // down to the ordered rest, and returns their number.
  uint64_t DrawsToRest(uint64_t& missing);
  ModelRun RunWithoutDoubles();

  const CollectionModel model_;
  const PictureFill fill_;
  // Each picture's draws in the run, up to the collectors.
  std::vector<uint16_t> counts_;
  // The counts before a blind stretch that may pass the run's end.
  std::vector<uint16_t> saved_counts_;
  // The pack that last drew each picture, for packs without doubles.
  std::vector<uint32_t> drawn_in_pack_;
  uint32_t pack_number_ = 0;
  // The state before the block's first draw, and the block's next draw.
  uint32_t block_seed_ = 0;
  uint32_t next_draw_ = 0;
  alignas(64) uint32_t pictures_[kBlockDraws];
};

}  // namespace sammelbilder
