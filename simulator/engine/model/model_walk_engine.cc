#include "simulator/engine/model/model_walk_engine.h"

#include <algorithm>
#include <stdexcept>

#include "simulator/random.h"

namespace sammelbilder {

ModelWalkEngine::ModelWalkEngine(const CollectionModel& model)
    : CollectionEngine(model.album_size, model.step_draws()),
      model_(model),
      counts_(model.album_size),
      drawn_in_pack_(model.without_doubles ? model.album_size : 0) {}

ModelRun ModelWalkEngine::Run(uint32_t& seed) {
  const uint32_t album = model_.album_size;
  const uint32_t pack = model_.pack_size;
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  std::fill(counts_.begin(), counts_.begin() + model_.present, collectors);
  std::fill(counts_.begin() + model_.present, counts_.end(), uint16_t{0});
  uint64_t missing = model_.missing_at_start();
  int64_t packs = 0;
  int64_t draws = 0;
  uint32_t state = seed;
  do {
    if (!model_.without_doubles) {
      for (uint32_t i = 0; i < pack; ++i) {
        state = NextRandomSeed(state);
        uint16_t& count = counts_[ScaleSeed(state, album)];
        if (count < collectors) {
          ++count;
          --missing;
        }
      }
      draws += pack;
    } else {
      // A fresh number marks the pack's pictures; when the numbers run out
      // the marks are cleared and counted anew.
      if (++pack_number_ == 0) {
        std::fill(drawn_in_pack_.begin(), drawn_in_pack_.end(), 0u);
        pack_number_ = 1;
      }
      for (uint32_t i = 0; i < pack;) {
        state = NextRandomSeed(state);
        ++draws;
        const uint32_t picture = ScaleSeed(state, album);
        if (drawn_in_pack_[picture] == pack_number_) continue;
        drawn_in_pack_[picture] = pack_number_;
        ++i;
        uint16_t& count = counts_[picture];
        if (count < collectors) {
          ++count;
          --missing;
        }
      }
    }
    ++packs;
  } while (missing > model_.order_rest);
  seed = state;
  return {model_.without_doubles ? draws : packs, packs,
          static_cast<uint32_t>(missing)};
}

void ModelWalkEngine::MakeRuns(RunTally& tally) {
  uint32_t seed = tally.seed();
  ModelRun run;
  do {
    run = Run(seed);
  } while (tally.Take(run.packs, seed));
}

uint64_t ModelWalkEngine::DrawsToCompleteRange(uint32_t, PictureRange) {
  throw std::logic_error("a model's runs end with no range complete");
}

}  // namespace sammelbilder
