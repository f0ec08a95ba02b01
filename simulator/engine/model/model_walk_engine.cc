#include "simulator/engine/model/model_walk_engine.h"

#include <algorithm>
#include <stdexcept>

#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

// The maps of one to four draws: four states are had from one at once, so
// that the walk does not wait on each multiplication in turn.
constexpr AffineStep kTwoSteps = kOneStep.Then(kOneStep);
constexpr AffineStep kThreeSteps = kTwoSteps.Then(kOneStep);
constexpr AffineStep kFourSteps = kThreeSteps.Then(kOneStep);

// Counts a draw of a picture towards the collectors, without a branch.
inline void Count(uint16_t& count, uint16_t collectors, uint64_t& missing) {
  const uint16_t needed = count < collectors;
  count = static_cast<uint16_t>(count + needed);
  missing -= needed;
}

}  // namespace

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
  // Without doubles the draws of a pack vary: states are had four at a
  // time ahead of the walk, and the walk takes them one by one; `state` is
  // the last of the four, the run ends at the last taken.
  uint32_t ahead[4] = {seed, seed, seed, seed};
  unsigned ahead_used = 4;
  do {
    if (!model_.without_doubles) {
      uint32_t i = 0;
      for (; i + 4 <= pack; i += 4) {
        const uint32_t s1 = kOneStep.Apply(state);
        const uint32_t s2 = kTwoSteps.Apply(state);
        const uint32_t s3 = kThreeSteps.Apply(state);
        state = kFourSteps.Apply(state);
        Count(counts_[ScaleSeed(s1, album)], collectors, missing);
        Count(counts_[ScaleSeed(s2, album)], collectors, missing);
        Count(counts_[ScaleSeed(s3, album)], collectors, missing);
        Count(counts_[ScaleSeed(state, album)], collectors, missing);
      }
      for (; i < pack; ++i) {
        state = NextRandomSeed(state);
        Count(counts_[ScaleSeed(state, album)], collectors, missing);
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
        if (ahead_used == 4) {
          ahead[0] = kOneStep.Apply(state);
          ahead[1] = kTwoSteps.Apply(state);
          ahead[2] = kThreeSteps.Apply(state);
          ahead[3] = kFourSteps.Apply(state);
          ahead_used = 0;
          state = ahead[3];
        }
        const uint32_t drawn = ahead[ahead_used++];
        ++draws;
        const uint32_t picture = ScaleSeed(drawn, album);
        if (drawn_in_pack_[picture] == pack_number_) continue;
        drawn_in_pack_[picture] = pack_number_;
        ++i;
        Count(counts_[picture], collectors, missing);
      }
    }
    ++packs;
  } while (missing > model_.order_rest);
  seed = model_.without_doubles ? ahead[ahead_used - 1] : state;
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
