#include "simulator/engine/model/model_walk_engine.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

#include "simulator/engine/kernel/walk_policy.h"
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

// Blind stretches (measured on AMD EPYC with AVX-512, one core, albums of
// 64 to 10 000 pictures, two to four collectors or an ordered rest of 3 to
// 50; bench/model_options.sh): at least 128 draws and a quarter of the
// album long, as settling the counts after them takes a pass over the
// album; at most so long that no count passes its 16 bits. Stretches that
// may pass the run's end (1024 draws, 5 to 9 % faster than 512 for albums
// of 640 and 1000 pictures) are tried in albums of 128 to 1024 pictures
// where none are ordered, while more than 8 are missing: in smaller albums
// they would pass the end of most runs, in larger ones the settling costs
// more than it saves, and with pictures ordered the run ends too soon
// after the safe stretches.
constexpr uint64_t kFewestBlindDraws = 128;
constexpr uint64_t kMostBlindDraws = 65535;
constexpr uint32_t kTriedDraws = 1024;
constexpr uint32_t kFewestTriedPictures = 128;
constexpr uint32_t kMostTriedPictures = 1024;
constexpr uint64_t kExactDrawsFrom = 8;
// Draws are walked one by one, with a branch on each, once at most one in
// so many pictures of the album is missing: the branch is then rarely
// taken, and cheaper than eight draws counted without one.
constexpr uint64_t kPicturesPerMissingForBranches = 32;

// Counts a draw of a picture towards the collectors, without a branch.
inline void Count(uint16_t& count, uint16_t collectors, uint64_t& missing) {
  const uint16_t needed = count < collectors;
  count = static_cast<uint16_t>(count + needed);
  missing -= needed;
}

// A picture no draw has.
constexpr uint32_t kNoPicture = std::numeric_limits<uint32_t>::max();

// Whether the model's runs are the plain album's in packs of one draw,
// grouped into packs without doubles (the plain engine needs two pictures).
bool GroupsPacks(const CollectionModel& model) {
  return model.without_doubles && model.collectors == 1 &&
         model.order_rest == 0 && model.album_size >= 2 &&
         model.pack_size <= ModelWalkEngine::kMostGroupedPack;
}

}  // namespace

ModelWalkEngine::ModelWalkEngine(const CollectionModel& model, EnginePath path)
    : CollectionEngine(model.album_size, model.step_draws()),
      model_(model),
      fill_(PictureFillOf(path)),
      find_near_repeats_(NearRepeatFinderOf(path)) {
  std::fill(block_, block_ + kLookBack, kNoPicture);
  if (GroupsPacks(model)) {
    plain_ = MakeCollectionEngine(
        model.album_size, 1, PathAvailable(path) ? path : EnginePath::kPortable,
        ChooseMarkLayout(model.album_size));
    plain_->StartWithPresent(model.present);
  } else {
    counts_.resize(model.album_size);
    if (model.without_doubles) drawn_in_pack_.resize(model.album_size);
  }
}

void ModelWalkEngine::StartAt(uint32_t seed) {
  block_seed_ = seed;
  FillBlock();
}

void ModelWalkEngine::FillBlock() {
  next_draw_ = 0;
  if (!plain_) {
    fill_(block_seed_, model_.album_size, pictures(), kBlockDraws);
  } else if (model_.pack_size > 1) {
    fill_(block_seed_, model_.album_size, pictures(), kBlockDraws);
    find_near_repeats_(pictures(), kBlockDraws, model_.pack_size - 1,
                       near_repeats_);
  }
  // Grouped packs of one draw look at no picture: the block is its state.
}

uint32_t ModelWalkEngine::SeedAfterTaken() const {
  return JumpAhead(block_seed_, next_draw_);
}

void ModelWalkEngine::NextBlock() {
  block_seed_ = kBlockStep.Apply(block_seed_);
  FillBlock();
}

ModelRun ModelWalkEngine::Run() {
  if (plain_) return RunOfGroupedPacks();
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  std::fill(counts_.begin(), counts_.begin() + model_.present, collectors);
  std::fill(counts_.begin() + model_.present, counts_.end(), uint16_t{0});
  return model_.without_doubles ? RunWithoutDoubles() : RunWithDoubles();
}

// Missing pictures fall by at most one a draw, so the run's last pack is
// the one whose draw brings them down to the ordered rest: the draws are
// counted up to that one, and then the rest of its pack.
ModelRun ModelWalkEngine::RunWithDoubles() {
  uint64_t missing = model_.missing_at_start();
  uint64_t draws = CountBlindStretches(missing);
  draws += DrawsToRest(missing);
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  uint16_t* const counts = counts_.data();  // after a swap with the copy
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
      Count(counts[pictures()[next_draw_ + j]], collectors, missing);
    next_draw_ += taken;
    draws += taken;
    left -= taken;
  }
  const auto packs = static_cast<int64_t>(draws / pack);
  return {packs, packs, static_cast<uint32_t>(missing)};
}

// Counting a draw blindly is a single add to its picture's count, about a
// third of an exact count with its compare; the missing pictures are then
// settled once for a stretch of draws. A stretch that cannot bring them
// down to the rest is taken as it is; in a small album a longer one is
// tried from a copy of the counts, and walked exactly from that copy if it
// would have completed the album.
uint64_t ModelWalkEngine::CountBlindStretches(uint64_t& missing) {
  const uint64_t rest = model_.order_rest;
  const uint32_t album = model_.album_size;
  uint64_t draws = 0;
  for (;;) {
    const uint64_t safe = std::min<uint64_t>(
        missing - rest - 1, kMostBlindDraws - model_.collectors);
    if (safe >= std::max<uint64_t>(kFewestBlindDraws, album / 4)) {
      CountBlindly(safe);
      draws += safe;
      missing = SettleCounts();
      continue;
    }
    if (rest > 0 || album < kFewestTriedPictures ||
        album > kMostTriedPictures || missing <= kExactDrawsFrom)
      return draws;
    saved_counts_.assign(counts_.begin(), counts_.end());
    const uint32_t seed = block_seed_, at = next_draw_;
    CountBlindly(kTriedDraws);
    if (const uint64_t after = SettleCounts(); after > 0) {
      draws += kTriedDraws;
      missing = after;
      continue;
    }
    counts_.swap(saved_counts_);
    if (block_seed_ != seed) StartAt(seed);
    next_draw_ = at;
    return draws;
  }
}

void ModelWalkEngine::CountBlindly(uint64_t draws) {
  uint16_t* const counts = counts_.data();
  while (draws > 0) {
    if (next_draw_ == kBlockDraws) NextBlock();
    const auto taken = static_cast<uint32_t>(
        std::min<uint64_t>(draws, kBlockDraws - next_draw_));
    const uint32_t end = next_draw_ + taken;
    for (uint32_t i = next_draw_; i < end; ++i) ++counts[pictures()[i]];
    next_draw_ = end;
    draws -= taken;
  }
}

// Sums of 32 bits over parts of the album, which the compiler makes vector
// code of.
uint64_t ModelWalkEngine::SettleCounts() {
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  uint16_t* const counts = counts_.data();
  const uint32_t album = model_.album_size;
  constexpr uint32_t kPart = 1 << 16;  // counts of at most 1000 each
  uint64_t missing = 0;
  for (uint32_t first = 0; first < album;
       first += std::min(kPart, album - first)) {
    const uint32_t end = first + std::min(kPart, album - first);
    uint32_t there = 0;
    for (uint32_t i = first; i < end; ++i) {
      counts[i] = std::min(counts[i], collectors);
      there += counts[i];
    }
    missing += uint64_t{collectors} * (end - first) - there;
  }
  return missing;
}

// While more than kUncheckedDraws above the rest and many are missing, eight
// draws at a time with no look at the count of missing pictures; then draw
// by draw until the one that brings them down to the rest: most draws now
// repeat a picture the collectors have.
uint64_t ModelWalkEngine::DrawsToRest(uint64_t& missing) {
  const auto collectors = static_cast<uint16_t>(model_.collectors);
  const uint64_t rest = model_.order_rest;
  uint16_t* const counts = counts_.data();
  uint64_t draws = 0;
  uint32_t i = next_draw_;
  const auto take_block = [&] {
    draws += i - next_draw_;
    next_draw_ = i;
    NextBlock();
    i = 0;
  };
  const uint64_t few_missing =
      model_.album_size / kPicturesPerMissingForBranches;
  while (missing > rest + kUncheckedDraws && missing > few_missing) {
    if (i + kUncheckedDraws > kBlockDraws) {
      while (i < kBlockDraws)
        Count(counts[pictures()[i++]], collectors, missing);
      take_block();
      continue;
    }
    for (uint32_t j = 0; j < kUncheckedDraws; ++j)
      Count(counts[pictures()[i + j]], collectors, missing);
    i += kUncheckedDraws;
  }
  for (;;) {
    if (i == kBlockDraws) take_block();
    uint16_t& count = counts[pictures()[i++]];
    if (count < collectors) [[unlikely]] {
      ++count;
      if (--missing == rest) break;
    }
  }
  draws += i - next_draw_;
  next_draw_ = i;
  return draws;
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
      const uint32_t picture = pictures()[i++];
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

// The packs up to the one that holds the run's completing draw: whole packs
// up to the next draw that may be discarded, then that draw's pack walked.
ModelRun ModelWalkEngine::RunOfGroupedPacks() {
  const uint32_t pack = model_.pack_size;
  const uint64_t completing = plain_->DrawsToCompleteRun(SeedAfterTaken());
  if (pack == 1) {
    // Nothing is discarded: each draw is a pack.
    if (completing <= kBlockDraws - next_draw_)
      next_draw_ += static_cast<uint32_t>(completing);
    else
      StartAt(JumpAhead(block_seed_, next_draw_ + completing));
    const auto packs = static_cast<int64_t>(completing);
    return {packs, packs, 0};
  }
  // The completing draw counted from 0, and the draws up to the next pack.
  const uint64_t last = completing - 1;
  uint64_t drawn = 0;
  int64_t packs = 0;
  for (;;) {
    if (next_draw_ == kBlockDraws) NextBlock();
    const uint32_t at = next_draw_;
    const uint32_t whole = (NearRepeatAfter(at) - at) / pack;
    if (last - drawn < uint64_t{whole} * pack) {
      const auto taken = static_cast<uint32_t>((last - drawn) / pack + 1);
      next_draw_ = at + taken * pack;
      drawn += uint64_t{taken} * pack;
      packs += taken;
      break;
    }
    next_draw_ = at + whole * pack;
    drawn += uint64_t{whole} * pack;
    packs += whole;
    // The pack with the draw that may be discarded, or the one across the
    // block's end.
    drawn += WalkPack();
    ++packs;
    if (drawn > last) break;
  }
  return {static_cast<int64_t>(drawn), packs, 0};
}

uint32_t ModelWalkEngine::WalkPack() {
  const uint32_t pack = model_.pack_size;
  const uint32_t* const block = pictures();
  uint32_t held[kMostGroupedPack];
  uint32_t count = 0;
  uint32_t draws = 0;
  while (count < pack) {
    if (next_draw_ == kBlockDraws) NextBlock();
    const uint32_t picture = block[next_draw_++];
    ++draws;
    bool repeat = false;
    for (uint32_t j = 0; j < count; ++j) repeat |= held[j] == picture;
    if (!repeat) held[count++] = picture;
  }
  return draws;
}

uint32_t ModelWalkEngine::NearRepeatAfter(uint32_t draw) const {
  const uint32_t from = draw + 1;
  if (from >= kBlockDraws) return kBlockDraws;
  uint32_t word = from / 64;
  uint64_t bits = near_repeats_[word] & (~uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == kBlockDraws / 64) return kBlockDraws;
    bits = near_repeats_[word];
  }
  return word * 64 + static_cast<uint32_t>(std::countr_zero(bits));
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
