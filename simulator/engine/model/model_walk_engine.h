// A plain walk of the runs of any collection model, one draw after the
// other, for the models that the vector engines do not make. Each run
// depends only on the state at its start, so a chain of runs spreads these
// runs over threads as it does the plain ones, by the model's steps.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/model/collection_model.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {

class ModelWalkEngine final : public CollectionEngine {
 public:
  // For an album of at least one picture, packs of at least one draw (at
  // most the album's pictures without doubles) and at least one collector,
  // whose runs start with more than order_rest pictures missing. Its
  // pack_size() is the model's step (CollectionModel::step_draws).
  explicit ModelWalkEngine(const CollectionModel& model);

  void MakeModelRuns(ModelRunsTally& tally) override { MakeRunsOf(tally); }
  void MakeCountedModelRuns(CountedModelRunsTally& tally) override {
    MakeRunsOf(tally);
  }
  // The packs alone.
  void MakeRuns(RunTally& tally) override;
  // Only the plain model has one completing draw for a range of pictures:
  // the strategies give this engine no ranges.
  uint64_t DrawsToCompleteRange(uint32_t, PictureRange) override;

  // One run from `seed`, which is left after its last pack.
  ModelRun Run(uint32_t& seed);

 private:
  template <typename Tally>
  void MakeRunsOf(Tally& tally) {
    uint32_t seed = tally.seed();
    ModelRun run;
    do {
      run = Run(seed);
    } while (tally.TakeRun(run, seed));
  }

  const CollectionModel model_;
  // Each picture's draws in the run, up to the collectors.
  std::vector<uint16_t> counts_;
  // The pack that last drew each picture, for packs without doubles.
  std::vector<uint32_t> drawn_in_pack_;
  uint32_t pack_number_ = 0;
};

}  // namespace sammelbilder
