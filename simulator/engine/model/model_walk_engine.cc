#include "simulator/engine/model/model_walk_engine.h"

#include <algorithm>
#include <stdexcept>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/stream/random_jump.h"

namespace sammelbilder {
namespace {

static_assert(ModelWalkEngine::kBlockDraws % kPictureFillGrain == 0);
constexpr AffineStep kBlockStep = StepsOf(ModelWalkEngine::kBlockDraws);

// Draws counted together while none of them can bring the missing pictures
// down to the ordered rest: their pack ends need no look.
constexpr uint32_t kUncheckedDraws = 8;
static_assert(ModelWalkEngine::kBlockDraws % kUncheckedDraws == 0);

// Counts a draw of a picture towards the collectors, without a branch.
inline void Count(uint16_t& count, uint16_t collectors, uint64_t& missing) {
  const uint16_t needed = count < collectors;
  count = static_cast<uint16_t>(count + needed);
  missing -= needed;
}

}  // namespace

ModelWalkEngine::ModelWalkEngine(const CollectionModel& model, PictureFill fill)
    : CollectionEngine(model.album_size, model.step_draws()),
      model_(model),
      fill_(fill != nullptr ? fill : PictureFillOf(ChosenPath())),
      counts_(model.album_size),
      drawn_in_pack_(model.without_doubles ? model.album_size : 0) {}

void ModelWalkEngine::StartAt(uint32_t seed) {
  block_seed_ = seed;
  fill_(block_seed_, model_.album_size, pictures_, kBlockDraws);
  next_draw_ = 0;
}

uint32_t ModelWalkEngine::SeedAfterTaken() const {
  return JumpAhead(block_seed_, next_draw_);
}

void ModelWalkEngine::NextBlock() { StartAt(kBlockStep.Apply(block_seed_)); }

ModelRun ModelWalkEngine::Run() {
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  std::fill(counts_.begin(), counts_.begin() + model_.present, collectors);
  std::fill(counts_.begin() + model_.present, counts_.end(), uint16_t{0});
  return model_.without_doubles ? RunWithoutDoubles() : RunWithDoubles();
}

// Missing pictures fall by at most one a draw, so the run's last pack is
// the one whose draw brings them down to the ordered rest: the draws are
// counted up to that one, and then the rest of its pack.
ModelRun ModelWalkEngine::RunWithDoubles() {
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  const uint64_t rest = model_.order_rest;
  uint16_t* const counts = counts_.data();
  uint64_t missing = model_.missing_at_start();
  uint64_t draws = 0;
  uint32_t i = next_draw_;
  const auto take_block = [&] {
    draws += i - next_draw_;
    next_draw_ = i;
    NextBlock();
    i = 0;
  };
  // While more than kUncheckedDraws above the rest, eight draws at a time
  // with no look at the count of missing pictures.
  while (missing > rest + kUncheckedDraws) {
    if (i + kUncheckedDraws > kBlockDraws) {
      while (i < kBlockDraws)
        Count(counts[pictures_[i++]], collectors, missing);
      take_block();
      continue;
    }
    for (uint32_t j = 0; j < kUncheckedDraws; ++j)
      Count(counts[pictures_[i + j]], collectors, missing);
    i += kUncheckedDraws;
  }
  // Then draw by draw until the one that brings them down to the rest:
  // most draws now repeat a picture the collectors have.
  for (;;) {
    if (i == kBlockDraws) take_block();
    uint16_t& count = counts[pictures_[i++]];
    if (count < collectors) [[unlikely]] {
      ++count;
      if (--missing == rest) break;
    }
  }
  draws += i - next_draw_;
  next_draw_ = i;
  const uint64_t pack = model_.pack_size;
  uint64_t left = (pack - draws % pack) % pack;
  if (missing == 0 && left > 0) {
    // Nothing is missing: the rest of the pack only moves the stream on,
    // within the block or by a jump past it.
    draws += left;
    if (left <= kBlockDraws - next_draw_)
      next_draw_ += static_cast<uint32_t>(left);
    else
      StartAt(JumpAhead(block_seed_, next_draw_ + left));
    left = 0;
  }
  while (left > 0) {
    if (next_draw_ == kBlockDraws) NextBlock();
    const auto taken = static_cast<uint32_t>(
        std::min<uint64_t>(left, kBlockDraws - next_draw_));
    for (uint32_t j = 0; j < taken; ++j)
      Count(counts[pictures_[next_draw_ + j]], collectors, missing);
    next_draw_ += taken;
    draws += taken;
    left -= taken;
  }
  const auto packs = static_cast<int64_t>(draws / pack);
  return {packs, packs, static_cast<uint32_t>(missing)};
}

// A fresh number marks the pictures of each pack; when the numbers run out
// the marks are cleared and counted anew.
ModelRun ModelWalkEngine::RunWithoutDoubles() {
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  const uint32_t pack = model_.pack_size;
  uint16_t* const counts = counts_.data();
  uint32_t* const drawn_in_pack = drawn_in_pack_.data();
  uint64_t missing = model_.missing_at_start();
  int64_t draws = 0;
  int64_t packs = 0;
  uint32_t in_pack = 0;
  uint32_t pack_number = pack_number_;
  const auto next_pack = [&] {
    if (++pack_number == 0) [[unlikely]] {
      std::fill(drawn_in_pack_.begin(), drawn_in_pack_.end(), 0u);
      pack_number = 1;
    }
  };
  next_pack();
  for (bool done = false; !done;) {
    if (next_draw_ == kBlockDraws) NextBlock();
    const uint32_t first = next_draw_;
    uint32_t i = first;
    while (i < kBlockDraws) {
      const uint32_t picture = pictures_[i++];
      if (drawn_in_pack[picture] == pack_number) continue;
      drawn_in_pack[picture] = pack_number;
      Count(counts[picture], collectors, missing);
      if (++in_pack == pack) {
        ++packs;
        if (missing <= model_.order_rest) {
          done = true;
          break;
        }
        in_pack = 0;
        next_pack();
      }
    }
    draws += i - first;
    next_draw_ = i;
  }
  pack_number_ = pack_number;
  return {draws, packs, static_cast<uint32_t>(missing)};
}

void ModelWalkEngine::MakeRuns(RunTally& tally) {
  StartAt(tally.seed());
  ModelRun run;
  do {
    run = Run();
  } while (tally.Take(run.packs, SeedAfterTaken()));
}

uint64_t ModelWalkEngine::DrawsToCompleteRange(uint32_t, PictureRange) {
  throw std::logic_error("a model's runs end with no range complete");
}

}  // namespace sammelbilder
