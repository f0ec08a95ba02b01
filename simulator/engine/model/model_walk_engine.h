// A plain walk of the runs of any collection model, one draw after the
// other, for the models that the vector engines do not make. The pictures
// of consecutive draws come a block at a time from the path's fill, in its
// vector instructions; the walk counts them, with doubles a stretch of
// draws blindly where the stretch cannot end the run (a single add a draw,
// the counts settled after it). Each run depends only on the state at its
// start, so a chain of runs spreads these runs over threads as it does the
// plain ones, by the model's steps.
//
// Packs without doubles of one collector, nothing ordered, take another
// way: a draw discarded repeats a picture of its own pack, so the pictures
// drawn after each draw are those of the plain album in packs of one draw,
// and the path's plain engine finds the run's completing draw. The walk
// then only groups the draws into packs up to the one that holds it. Only
// a pack with a draw whose picture one of the few draws before it had can
// hold a discard (the path finds those draws a block at a time); the other
// packs are counted whole, the few others walked draw by draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/model/collection_model.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {

class ModelWalkEngine final : public CollectionEngine {
 public:
  // For an album of at least one picture, packs of at least one draw (at
  // most the album's pictures without doubles) and at least one collector,
  // whose runs start with more than order_rest pictures missing. Its
  // pack_size() is the model's step (CollectionModel::step_draws). It takes
  // the instructions of `path` (the portable ones where the processor
  // cannot take it). Throws std::bad_alloc when memory is refused.
  explicit ModelWalkEngine(const CollectionModel& model,
                           EnginePath path = ChosenPath());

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
  // Packs without doubles up to this size are grouped over the plain
  // engine's completing draw; larger ones are walked draw by draw.
  static constexpr uint32_t kMostGroupedPack = kMostNearRepeatReach + 1;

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
  // Makes the pictures of the block from block_seed_ on, and its near
  // repeats where the packs are grouped.
  void FillBlock();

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
  ModelRun RunOfGroupedPacks();
  // The draws of the pack that starts at the next draw, walked one by one.
  uint32_t WalkPack();
  // The first draw of the block after `draw` whose picture one of the
  // pack_size - 1 draws before it had; kBlockDraws for none.
  uint32_t NearRepeatAfter(uint32_t draw) const;
  uint32_t* pictures() { return block_ + kLookBack; }
  const uint32_t* pictures() const { return block_ + kLookBack; }

  const CollectionModel model_;
  const PictureFill fill_;
  const NearRepeatFinder find_near_repeats_;
  // The path's engine for the album in packs of one draw, for the packs
  // grouped over its completing draw; null where they are not.
  std::unique_ptr<CollectionEngine> plain_;
  // Each picture's draws in the run, up to the collectors (past them within
  // a blind stretch, until the counts are settled).
  std::vector<uint16_t> counts_;
  // The counts before a blind stretch that may pass the run's end.
  std::vector<uint16_t> saved_counts_;
  // The pack that last drew each picture, for packs without doubles.
  std::vector<uint32_t> drawn_in_pack_;
  uint32_t pack_number_ = 0;
  // The state before the block's first draw, and the block's next draw.
  uint32_t block_seed_ = 0;
  uint32_t next_draw_ = 0;
  // The pictures the near repeats look back to before the block, which
  // hold no picture, then the block's. A pack that reaches back across the
  // block's edge is the one walked draw by draw there anyway.
  static constexpr uint32_t kLookBack = 16;
  static_assert(kLookBack >= kMostNearRepeatReach && kLookBack % 16 == 0);
  alignas(64) uint32_t block_[kLookBack + kBlockDraws];
  // Bit i % 64 of word i / 64: draw i of the block repeats the picture of
  // one of the pack_size - 1 draws before it.
  uint64_t near_repeats_[kBlockDraws / 64];
};

}  // namespace sammelbilder
