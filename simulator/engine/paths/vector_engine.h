// The vector engine, written once for every instruction set in the words of
// the class `Isa` that the including file defines (vector_isa.h says how it
// is included). It computes 4 * kLanes consecutive states at a time, each
// lane one group ahead per step.
//  - Albums of up to 64 pictures with small packs are walked as one stream
//    of packs (small_album_stream.h), one pack per lane.
//  - Larger albums are walked in three phases. While many pictures are
//    missing, blocks of draws are scaled in vectors and marked (byte marks
//    of albums that fit the caches blindly by stores, counted by a sweep
//    afterwards, so that no load waits for a store to the same picture).
//    Once most draws find their picture marked, the marks of a vector of
//    draws are gathered and tested at once, and only the new pictures leave
//    it. When only a few are missing, each vector of draws is looked up in
//    tables of the missing pictures held in registers, or the states are
//    held against the missing pictures' windows (a path's choice), so the
//    marks are touched only for the draws that hit one.
//  - A run walked for one range of pictures compares every vector of states
//    with the range's window and packs the hits (range_walk.h marks them).
// Only the draw that completes the album is located exactly; the packs are
// settled at the end of the run (run_end.h).

#include "simulator/engine/kernel/engine_shell.h"

// The four vectors of a group must live in registers, not in a stack array.
#define SAMMELBILDER_UNROLL_VECTORS _Pragma("GCC unroll 4")

namespace sammelbilder {
namespace {

using Vector = Isa::Vector;
using Mask = Isa::Mask;

constexpr uint32_t kLanes = Isa::kLanes;
constexpr uint32_t kVectors = 4;
constexpr uint32_t kGroup = kLanes * kVectors;  // draws per step
constexpr auto kSteps = StepTable<kGroup>();
static_assert(DrawBlock::kSlack >= kGroup);
static_assert(kRangeBlock % kGroup == 0);

// Lane i of the group starts i + 1 draws after the group's base state.
constexpr auto kLaneSteps = [] {
  struct {
    alignas(64) uint32_t multipliers[kGroup];
    alignas(64) uint32_t increments[kGroup];
  } lanes{};
  for (uint32_t i = 0; i < kGroup; ++i) {
    lanes.multipliers[i] = kSteps[i + 1].multiplier;
    lanes.increments[i] = kSteps[i + 1].increment;
  }
  return lanes;
}();

// The states of kGroup consecutive draws.
class StateGroup {
 public:
  explicit StateGroup(uint32_t base_seed) {
    const Vector base = Isa::Splat(base_seed);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      states_[v] =
          Isa::Step(base, Isa::Load(kLaneSteps.multipliers + v * kLanes),
                    Isa::Load(kLaneSteps.increments + v * kLanes));
  }

  // Moves every lane kGroup draws on.
  void Advance() {
    const Vector multiplier = Isa::Splat(kSteps[kGroup].multiplier);
    const Vector increment = Isa::Splat(kSteps[kGroup].increment);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      states_[v] = Isa::Step(states_[v], multiplier, increment);
  }

  // The pictures drawn.
  void Pictures(Vector album_size, Vector pictures[kVectors]) const {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      pictures[v] = Isa::Scale(states_[v], album_size);
  }

  Vector States(uint32_t v) const { return states_[v]; }

 private:
  Vector states_[kVectors];
};

void StoreGroup(const Vector group[kVectors], uint32_t* out) {
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    Isa::Store(out + v * kLanes, group[v]);
}

// The masks of the pictures not drawn of kLanes lanes: for albums of up to
// 32 pictures one vector of 32-bit masks, else two of 64-bit masks.
template <bool kNarrow>
class LaneMasks {
 public:
  LaneMasks() : low_(Isa::Splat64(~uint64_t{0})), high_(low_) {}

  void Remove(Vector pictures) {
    if constexpr (kNarrow)
      low_ = Isa::WithoutPictures(low_, pictures);
    else
      Isa::WithoutPictures64(low_, high_, pictures);
  }

  // The masks as 64-bit words (the upper halves of narrow masks 0: no
  // picture lies there).
  void Store(uint64_t* out) const {
    if constexpr (kNarrow) {
      Isa::StoreWidened(out, low_);
    } else {
      Isa::Store(out, low_);
      Isa::Store(out + kLanes / 2, high_);
    }
  }

 private:
  Vector low_, high_;
};

constexpr uint32_t kNarrowAlbumLimit = 32;

// The states and the masks of the pictures not drawn of the `count` packs
// of one draw after `seed`, rounded up to whole groups.
template <bool kNarrow>
void FillStreamDraws(uint32_t seed, uint32_t album_size, uint32_t count,
                     DrawBlock& block) {
  const Vector album = Isa::Splat(album_size);
  StateGroup group(seed);
  for (uint32_t i = 0; i < count; i += kGroup) {
    Vector pictures[kVectors];
    group.Pictures(album, pictures);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      Isa::Store(block.pack_states + i + v * kLanes, group.States(v));
      LaneMasks<kNarrow> kept;
      kept.Remove(pictures[v]);
      kept.Store(block.pack_kept + i + v * kLanes);
    }
    group.Advance();
  }
}

// The packs of a block with one pack per lane: lane j of vector v follows
// pack kLanes * v + j of each group of packs through its draws, so that the
// pictures of a pack meet in one lane and no lane waits for another.
template <bool kNarrow>
void FillStreamPacksByLane(uint32_t seed, uint32_t album_size,
                           uint32_t pack_size, uint32_t pack_count,
                           DrawBlock& block) {
  // Pack i of a group starts i * pack_size draws after the group's start.
  alignas(64) uint32_t multipliers[kGroup], increments[kGroup];
  const AffineStep pack = StepsOf(pack_size);
  AffineStep lane_start;
  for (uint32_t i = 0; i < kGroup; ++i) {
    multipliers[i] = lane_start.multiplier;
    increments[i] = lane_start.increment;
    lane_start = lane_start.Then(pack);
  }
  const AffineStep group = StepsOf(uint64_t{kGroup} * pack_size);
  const Vector group_multiplier = Isa::Splat(group.multiplier);
  const Vector group_increment = Isa::Splat(group.increment);
  const Vector step_multiplier = Isa::Splat(kOneStep.multiplier);
  const Vector step_increment = Isa::Splat(kOneStep.increment);
  const Vector album = Isa::Splat(album_size);
  const Vector base = Isa::Splat(seed);
  Vector starts[kVectors];
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    starts[v] = Isa::Step(base, Isa::Load(multipliers + v * kLanes),
                          Isa::Load(increments + v * kLanes));
  for (uint32_t k = 0; k < pack_count; k += kGroup) {
    Vector states[kVectors];
    LaneMasks<kNarrow> kept[kVectors];
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) states[v] = starts[v];
    for (uint32_t d = 0; d < pack_size; ++d) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        states[v] = Isa::Step(states[v], step_multiplier, step_increment);
        kept[v].Remove(Isa::Scale(states[v], album));
      }
    }
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      Isa::Store(block.pack_states + k + v * kLanes, states[v]);
      kept[v].Store(block.pack_kept + k + v * kLanes);
      starts[v] = Isa::Step(starts[v], group_multiplier, group_increment);
    }
  }
}

void FillStreamPacks(uint32_t seed, uint32_t album_size, uint32_t pack_size,
                     uint32_t pack_count, DrawBlock& block) {
  const bool narrow = album_size <= kNarrowAlbumLimit;
  if (pack_size == 1)
    return narrow ? FillStreamDraws<true>(seed, album_size, pack_count, block)
                  : FillStreamDraws<false>(seed, album_size, pack_count, block);
  if (narrow)
    return FillStreamPacksByLane<true>(seed, album_size, pack_size, pack_count,
                                       block);
  FillStreamPacksByLane<false>(seed, album_size, pack_size, pack_count, block);
}

// The pictures of the draws of a block of an album of two pictures: the
// states' top bits, straight from the registers.
void FillStreamPictures(uint32_t seed, DrawBlock& block) {
  static_assert(64 % kGroup == 0);
  StateGroup group(seed);
  uint64_t word = 0;
  for (uint32_t i = 0; i < DrawBlock::kDraws; i += kGroup) {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      word |= uint64_t{Isa::TopBits(group.States(v))} << (i % 64 + v * kLanes);
    if ((i + kGroup) % 64 == 0) {
      block.pictures[i / 64] = word;
      word = 0;
    }
    group.Advance();
  }
}

// Marks the pictures of the set bits of `hits` (bit i for pictures[i]) in
// order and takes the new ones from `missing`; `on_new(picture)` hears of
// each new one that leaves some missing. Returns the index of the hit that
// made `missing` 0, or kNoCompletingHit. A picture hit twice is new only the
// first time.
constexpr uint32_t kNoCompletingHit = ~uint32_t{0};

template <typename Marks, typename OnNew>
uint32_t MarkHits(Marks& marks, uint64_t hits, const uint32_t* pictures,
                  uint32_t& missing, OnNew on_new) {
  for (; hits != 0; hits &= hits - 1) {
    const uint32_t i = std::countr_zero(hits);
    if (marks.Mark(pictures[i]) == 0) continue;
    if (--missing == 0) return i;
    on_new(pictures[i]);
  }
  return kNoCompletingHit;
}

constexpr auto kNothingMore = [](uint32_t) {};

// The lanes of `pictures` (those of `valid` alone) whose pictures are not
// marked. The marks of lanes outside `valid`, which may belong to another
// thread's range, are not read.
template <typename Marks>
Mask UnmarkedLanes(const Marks& marks, Vector pictures, Mask valid) {
  if constexpr (std::is_same_v<Marks, ByteMarks>)
    return Isa::UnmarkedBytes(marks.bytes(), pictures, valid);
  else
    return Isa::UnmarkedBits(marks.words(), pictures, valid);
}

// The steps of the range walk (range_walk.h) in vectors.
struct VectorRangeSteps {
  static constexpr uint32_t kStoreLanes = kLanes;

  static uint32_t CollectHits(uint32_t seed, StateWindow window,
                              uint32_t* hits) {
    const Isa::Window lanes_window = Isa::MakeWindow(window);
    StateGroup states(seed);
    uint32_t count = 0;
    for (uint32_t i = 0; i < kRangeBlock; i += kGroup) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const Vector state = states.States(v);
        const uint32_t inside = Isa::WindowLanes(lanes_window, state);
        Isa::CompressStore(hits + count, state, inside);
        count += static_cast<uint32_t>(std::popcount(inside));
      }
      states.Advance();
    }
    return count;
  }

  // The marks of a vector of hits are gathered and tested at once, and only
  // the hits of unmarked pictures leave the vector.
  template <typename Marks>
  static uint32_t MarkSparseHits(Marks& marks, const uint32_t* states,
                                 uint32_t count, uint32_t album_size,
                                 uint32_t& missing) {
    const Vector album = Isa::Splat(album_size);
    for (uint32_t i = 0; i < count; i += kLanes) {
      const Mask valid = Isa::FirstLanes(std::min(count - i, kLanes));
      const Vector pictures =
          Isa::Scale(Isa::LoadFirst(states + i, valid), album);
      const uint32_t unmarked =
          Isa::Bits(UnmarkedLanes(marks, pictures, valid));
      if (unmarked == 0) continue;
      alignas(64) uint32_t lanes[kLanes];
      Isa::Store(lanes, pictures);
      const uint32_t completing =
          MarkHits(marks, unmarked, lanes, missing, kNothingMore);
      if (completing != kNoCompletingHit) return i + completing;
    }
    return count;
  }
};

// The few missing pictures, laid out for a register lookup: table t, slot j
// holds the t-th missing picture p with p % kTableSlots == j. A vector of
// draws then hits exactly in the lanes that TableHits gives. Empty slots
// hold a value no picture has.
class FewMissing {
 public:
  static constexpr uint32_t kCapacity = 64;
  static constexpr uint32_t kSlots = Isa::kTableSlots;

  // For an album of `album_size` pictures (at least 1).
  explicit FewMissing(uint32_t album_size)
      : album_size_(album_size),
        half_scale_((uint64_t{1} << 48) / album_size),
        half_span_(65536 / album_size + 2) {}

  template <typename Marks>
  void Collect(const Marks& marks) {
    count_ = 0;
    marks.ForEachUnmarked(
        album_size_, [&](uint32_t picture) { pictures_[count_++] = picture; });
    if (UsesTables()) Lay();
  }

  // Takes out a picture that has just been drawn. The tables are laid anew
  // when half of the pictures they were laid for are gone, so that fewer
  // tables are compared.
  void Remove(uint32_t picture) {
    if (UsesTables()) {
      const uint32_t slot = picture % kSlots;
      for (uint32_t t = 0; t < table_count_; ++t) {
        if (tables_[t][slot] == picture) {
          tables_[t][slot] = kNoPicture;
          break;
        }
      }
    }
    uint32_t* const end = pictures_ + count_;
    *std::find(pictures_, end, picture) = end[-1];
    --count_;
    if (UsesTables() && 2 * count_ <= laid_count_) Lay();
  }

  // Draws group after group from `states` until one draws a missing picture,
  // and returns its hits (bit i for draw i) with its pictures in `group`;
  // `drawn` counts the groups passed over, and `states` stands at the group
  // returned.
  uint64_t NextHit(StateGroup& states, Vector album, Vector group[kVectors],
                   uint64_t& drawn) const {
    if constexpr (Isa::kMostPicturesByState > 0) {
      if (count_ <= Isa::kMostPicturesByState) {
        // Rounded up to an even number of pictures, the last one repeated.
        switch ((count_ + 1) / 2) {
          case 0:
          case 1:
            return count_ == 1
                       ? ScanStatesUntilHit<1>(states, album, group, drawn)
                       : ScanStatesUntilHit<2>(states, album, group, drawn);
          case 2:
            return ScanStatesUntilHit<4>(states, album, group, drawn);
          case 3:
            return ScanStatesUntilHit<6>(states, album, group, drawn);
          case 4:
            return ScanStatesUntilHit<8>(states, album, group, drawn);
          case 5:
            return ScanStatesUntilHit<10>(states, album, group, drawn);
          case 6:
            return ScanStatesUntilHit<12>(states, album, group, drawn);
          case 7:
            return ScanStatesUntilHit<14>(states, album, group, drawn);
          default:
            return ScanStatesUntilHit<16>(states, album, group, drawn);
        }
      }
    }
    switch (table_count_) {
      case 1:
        return ScanUntilHit<1>(states, album, group, drawn);
      case 2:
        return ScanUntilHit<2>(states, album, group, drawn);
      case 3:
        return ScanUntilHit<3>(states, album, group, drawn);
      case 4:
        return ScanUntilHit<4>(states, album, group, drawn);
      case 5:
        return ScanUntilHit<5>(states, album, group, drawn);
      default:
        for (;; drawn += kGroup) {
          states.Pictures(album, group);
          if (const uint64_t hits = HitsOfAllTables(group); hits != 0)
            return hits;
          states.Advance();
        }
    }
  }

 private:
  static constexpr uint32_t kNoPicture = 0xFFFFFFFF;

  // Whether NextHit looks the pictures up in the tables; once it does not,
  // it never does again in the run, as pictures are only taken out, and the
  // tables are left as they are.
  bool UsesTables() const { return count_ > Isa::kMostPicturesByState; }

  static uint64_t HitMask(const Mask hits[kVectors]) {
    uint64_t mask = 0;
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      mask |= uint64_t{Isa::Bits(hits[v])} << (v * kLanes);
    return mask;
  }

  // NextHit for the last few pictures, by their states. A state draws a
  // missing picture exactly when the picture's window holds it
  // (state_window.h), and then its high half lies at most `span` above the
  // high half of the window's first state, where `span` is the most that
  // any of the windows spans in high halves. Sixteen draws at a time are
  // tested so, by a subtract and a minimum a picture, and no draw is scaled
  // until one is near. The draws returned are those near a missing
  // picture: all that hit one and perhaps a few more, whose pictures are
  // marked, so that the caller, which tests the marks of the draws returned
  // in order, takes exactly the pictures drawn. Only a path that searches
  // by states gives the words of the halves (`Words` is its Isa).
  template <uint32_t kPictures, typename Words = Isa>
  uint64_t ScanStatesUntilHit(StateGroup& group_states, Vector album,
                              Vector group[kVectors], uint64_t& drawn) const {
    static_assert(kVectors % 2 == 0 && Words::kMostPicturesByState > 0);
    constexpr uint32_t kHalves = kVectors / 2;
    Vector lows[kPictures];
    for (uint32_t p = 0; p < kPictures; ++p)
      lows[p] = Words::SplatHalf(LowHalfOf(pictures_[std::min(p, count_ - 1)]));
    const Vector spans = Words::SplatHalf(half_span_);
    // The states and the count of draws are kept in registers while no draw
    // is near.
    StateGroup states = group_states;
    for (uint64_t passed = 0;; passed += kGroup) {
      Vector nearest[kHalves];
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t h = 0; h < kHalves; ++h) {
        const Vector halves =
            Words::HighHalves(states.States(2 * h), states.States(2 * h + 1));
        nearest[h] = Words::HalvesAbove(halves, lows[0]);
        for (uint32_t p = 1; p < kPictures; ++p)
          nearest[h] = Words::LeastHalves(nearest[h],
                                          Words::HalvesAbove(halves, lows[p]));
      }
      Vector least = nearest[0];
      for (uint32_t h = 1; h < kHalves; ++h)
        least = Words::LeastHalves(least, nearest[h]);
      if (Words::AnyHalf(Words::HalvesAtMost(least, spans))) {
        states.Pictures(album, group);
        uint64_t near = 0;
        for (uint32_t h = 0; h < kHalves; ++h) {
          const auto lanes = Words::HalvesAtMost(nearest[h], spans);
          near |= (uint64_t{Words::EvenHalfBits(lanes)} |
                   uint64_t{Words::OddHalfBits(lanes)} << kLanes)
                  << (2 * h * kLanes);
        }
        group_states = states;
        drawn += passed;
        return near;
      }
      states.Advance();
    }
  }

  // The high halves of the states of picture p of an album of n lie in
  // floor(p q) .. floor((p + 1) q), q = 2^16 / n (from the window's bounds
  // in state_window.h). With r = floor(2^48 / n), p r / 2^32 lies in
  // (p q - 1, p q], so LowHalfOf(p) is floor(p q) or one less, and the
  // interval ends at most floor(q) + 2 = half_span_ above it: no division
  // per picture, and p r < 2^48.
  uint32_t LowHalfOf(uint32_t picture) const {
    return static_cast<uint32_t>((picture * half_scale_) >> 32);
  }

  // NextHit with the tables held in registers across the groups.
  template <uint32_t kTables>
  uint64_t ScanUntilHit(StateGroup& states, Vector album,
                        Vector group[kVectors], uint64_t& drawn) const {
    Isa::Table tables[kTables];
    for (uint32_t t = 0; t < kTables; ++t)
      tables[t] = Isa::LoadTable(tables_[t]);
    for (;; drawn += kGroup) {
      states.Pictures(album, group);
      Mask hits[kVectors];
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        hits[v] = Isa::TableHits(tables[0], group[v]);
        for (uint32_t t = 1; t < kTables; ++t)
          hits[v] = Isa::Either(hits[v], Isa::TableHits(tables[t], group[v]));
      }
      if (!Isa::None(Isa::Either(Isa::Either(hits[0], hits[1]),
                                 Isa::Either(hits[2], hits[3]))))
        return HitMask(hits);
      states.Advance();
    }
  }

  uint64_t HitsOfAllTables(const Vector draws[kVectors]) const {
    Mask hits[kVectors];
    const Isa::Table first = Isa::LoadTable(tables_[0]);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      hits[v] = Isa::TableHits(first, draws[v]);
    for (uint32_t t = 1; t < table_count_; ++t) {
      const Isa::Table table = Isa::LoadTable(tables_[t]);
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        hits[v] = Isa::Either(hits[v], Isa::TableHits(table, draws[v]));
    }
    return HitMask(hits);
  }

  void Lay() {
    uint32_t filled[kSlots] = {};
    table_count_ = 0;
    for (uint32_t i = 0; i < count_; ++i) {
      const uint32_t slot = pictures_[i] % kSlots;
      const uint32_t table = filled[slot]++;
      if (table == table_count_) {
        std::fill_n(tables_[table], kSlots, kNoPicture);
        ++table_count_;
      }
      tables_[table][slot] = pictures_[i];
    }
    laid_count_ = count_;
  }

  const uint32_t album_size_;
  const uint64_t half_scale_;  // floor(2^48 / album_size_)
  const uint32_t half_span_;   // floor(2^16 / album_size_) + 2
  uint32_t pictures_[kCapacity];
  uint32_t count_ = 0;
  uint32_t laid_count_ = 0;
  alignas(64) uint32_t tables_[kCapacity][kSlots];
  uint32_t table_count_ = 0;
};

static_assert(Isa::kMostPicturesByState <= 16,
              "NextHit searches at most sixteen pictures by their states");
static_assert(kFewMissing <= Isa::kMostFewMissing &&
              Isa::kMostFewMissing <= FewMissing::kCapacity);

constexpr uint32_t kLargestBlock = kSweptAlbumLimit / 2;

// Draws per block while many pictures are missing, a whole number of groups:
// for swept albums about twice as many as the album has pictures, so that
// a sweep costs little per draw and the blind stores, cheaper than the
// search for the last few pictures, go on until few are missing. Measured
// on AMD EPYC, one core, against blocks of half the album: 640 5 1000000
// 21 % faster on AVX2 (1.075 to 0.852 s), 18 % on AVX-512 (0.928 to 0.766
// s), 9 % on SIMD128 (Node.js); albums of 150 to 4000 pictures 0 to 17 %
// faster; blocks of three times the album were slower for albums of 150
// and 300 pictures.
uint32_t BlockSize(uint32_t album_size, bool swept) {
  if (!swept) return 256;
  return std::clamp<uint32_t>(2 * album_size / kGroup * kGroup, 256,
                              kLargestBlock);
}

// The vector path's walk of one run, in the engine's shell
// (engine_shell.h).
template <typename Marks>
class VectorWalk {
 public:
  explicit VectorWalk(uint32_t album_size)
      : marks_(album_size), few_missing_(album_size) {}

  static constexpr StreamFills kStreamFills{FillStreamPacks,
                                            FillStreamPictures};
  using RangeSteps = VectorRangeSteps;
  Marks& marks() { return marks_; }

  // From marks that hold the pictures there, `missing` pictures missing.
  uint64_t DrawsToComplete(uint32_t seed, uint32_t album_size,
                           uint32_t missing) {
    uint64_t drawn = 0;
    const bool swept = kByteMarks && SweepsByteMarks(album_size);
    const uint32_t block = BlockSize(album_size, swept);
    const uint32_t few_missing =
        FewMissingFor(album_size, Isa::kMostFewMissing);
    while (missing > few_missing) {
      const BlockOutcome outcome =
          MarkNextBlock(seed, block, missing, album_size, swept);
      if (outcome.completing_draw != 0) return drawn + outcome.completing_draw;
      missing = outcome.missing;
      seed = JumpAhead(seed, block);
      drawn += block;
    }
    few_missing_.Collect(marks_);
    return drawn + DrawsToFindFew(seed, album_size, missing);
  }

  static uint64_t DrawsToCompleteSmall(uint32_t seed, uint32_t album_size,
                                       uint64_t marks) {
    const uint64_t complete = ~uint64_t{0} >> (64 - album_size);
    const Vector album = Isa::Splat(album_size);
    StateGroup states(seed);
    for (uint64_t drawn = 0;; drawn += kGroup) {
      Vector group[kVectors];
      states.Pictures(album, group);
      alignas(64) uint32_t pictures[kGroup];
      StoreGroup(group, pictures);
      for (uint32_t i = 0; i < kGroup; ++i) {
        marks |= uint64_t{1} << pictures[i];
        if (marks == complete) return drawn + i + 1;
      }
      states.Advance();
    }
  }

 private:
  static constexpr bool kByteMarks = std::is_same_v<Marks, ByteMarks>;
  // Whether the marks of a vector of draws are gathered once most are set.
  static constexpr bool kReadsBeforeWriting =
      !kByteMarks || Isa::kGathersByteMarks;

  struct BlockOutcome {
    uint32_t missing;          // pictures missing after the block
    uint32_t completing_draw;  // 1-based within the block, 0 if none
  };

  // Marks the `count` draws after `seed`.
  BlockOutcome MarkNextBlock(uint32_t seed, uint32_t count, uint32_t missing,
                             uint32_t album_size, bool swept) {
    if (kReadsBeforeWriting && MostlyMarked(missing, album_size, swept))
      return MarkSparseBlock(seed, count, missing, album_size);
    if constexpr (kByteMarks) {
      if (swept) {
        // Marked blindly straight from the registers; only a block that
        // completes the album is drawn again and walked draw by draw from
        // the marks it started with.
        const bool may_complete = count >= missing;
        if (may_complete) marks_.Save(album_size);
        uint8_t* const marks = marks_.bytes();
        ForEachPicture(seed, album_size, count,
                       [marks](uint32_t picture) { marks[picture] = 1; });
        const uint32_t left = CountUnmarkedBytes(album_size);
        if (left != 0 || !may_complete) return {left, 0};
        marks_.Restore(album_size);
      }
    }
    // Fewer draws than pictures missing cannot complete the album, so only
    // the number still missing matters.
    if (Isa::kMarksBitsFromRegisters && !kByteMarks && count < missing) {
      uint32_t fresh = 0;
      ForEachPicture(seed, album_size, count,
                     [&](uint32_t picture) { fresh += marks_.Mark(picture); });
      return {missing - fresh, 0};
    }
    ScaleDraws(seed, album_size, count);
    return MarkBlock(count, missing);
  }

  // Marks the `count` draws after `seed` while most pictures are marked:
  // the marks of a vector of draws are gathered at once and tested in the
  // vector, and only the draws of pictures not yet marked leave it.
  BlockOutcome MarkSparseBlock(uint32_t seed, uint32_t count, uint32_t missing,
                               uint32_t album_size) {
    const Vector album = Isa::Splat(album_size);
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      Vector group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      uint64_t unmarked = 0;
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        unmarked |= uint64_t{Isa::Bits(
                        UnmarkedLanes(marks_, group[v], Isa::AllLanes()))}
                    << (v * kLanes);
      if (unmarked == 0) [[likely]]
        continue;
      alignas(64) uint32_t pictures[kGroup];
      StoreGroup(group, pictures);
      const uint32_t completing =
          MarkHits(marks_, unmarked, pictures, missing, kNothingMore);
      if (completing != kNoCompletingHit) return {0, i + completing + 1};
    }
    return {missing, 0};
  }

  // Visits the pictures of the `count` draws after `seed` (whole groups) in
  // order, straight from the vector registers: reloading them from a vector
  // store soon after would wait for the store.
  template <typename Visit>
  static void ForEachPicture(uint32_t seed, uint32_t album_size, uint32_t count,
                             Visit visit) {
    const Vector album = Isa::Splat(album_size);
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      Vector group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) Isa::ForEachLane(group[v], visit);
    }
  }

  // The byte marks still 0: the sum of all bytes, a vector at a time, taken
  // from the kept size (padding included, which is marked).
  uint32_t CountUnmarkedBytes(uint32_t album_size) {
    constexpr uint32_t kBytes = kLanes * 4;
    const uint8_t* const bytes = marks_.bytes();
    const size_t size = ByteMarks::PaddedSize(album_size);
    Vector sums = Isa::Splat(0);
    size_t i = 0;
    for (; i + kBytes <= size; i += kBytes)
      sums = Isa::AddByteSums(sums, bytes + i);
    uint64_t marked = Isa::Sum64(sums);
    for (; i < size; ++i) marked += bytes[i];
    return static_cast<uint32_t>(size - marked);
  }

  // Marks the first `count` of pictures_, the draws of one block.
  BlockOutcome MarkBlock(uint32_t count, uint32_t missing) {
    // Fewer draws than pictures missing cannot complete the album, so only
    // the number still missing matters.
    if (count < missing) return {missing - marks_.MarkAll(pictures_, count), 0};
    for (uint32_t i = 0; i < count; ++i) {
      missing -= marks_.Mark(pictures_[i]);
      if (missing == 0) return {0, i + 1};
    }
    return {missing, 0};
  }

  // Fills pictures_ with the pictures of the `count` draws after `seed`,
  // rounded up to whole groups.
  void ScaleDraws(uint32_t seed, uint32_t album_size, uint32_t count) {
    const Vector album = Isa::Splat(album_size);
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      Vector group[kVectors];
      states.Pictures(album, group);
      StoreGroup(group, pictures_ + i);
      states.Advance();
    }
  }

  // The draws after `seed` up to and including the one that draws the last
  // of the `missing` pictures in few_missing_.
  uint64_t DrawsToFindFew(uint32_t seed, uint32_t album_size,
                          uint32_t missing) {
    const Vector album = Isa::Splat(album_size);
    StateGroup states(seed);
    for (uint64_t drawn = 0;; drawn += kGroup) {
      Vector group[kVectors];
      const uint64_t hits = few_missing_.NextHit(states, album, group, drawn);
      alignas(64) uint32_t pictures[kGroup];
      StoreGroup(group, pictures);
      const uint32_t completing =
          MarkHits(marks_, hits, pictures, missing,
                   [this](uint32_t picture) { few_missing_.Remove(picture); });
      if (completing != kNoCompletingHit) return drawn + completing + 1;
      states.Advance();
    }
  }

  Marks marks_;
  FewMissing few_missing_;
  alignas(64) uint32_t pictures_[kLargestBlock];
};

// The pictures of consecutive draws, a group of states at a time, for the
// coverage sweep (a PictureFill).
void FillVectorPictures(uint32_t seed, uint32_t album_size, uint32_t* pictures,
                        uint32_t count) {
  static_assert(kPictureFillGrain % kGroup == 0);
  StateGroup group(seed);
  const Vector album = Isa::Splat(album_size);
  for (uint32_t i = 0; i < count; i += kGroup) {
    Vector group_pictures[kVectors];
    group.Pictures(album, group_pictures);
    StoreGroup(group_pictures, pictures + i);
    group.Advance();
  }
}

// The pictures drawn again within `kReach` draws (a NearRepeatFinder):
// each vector of pictures against the same vector loaded 1 to kReach
// pictures back.
template <uint32_t kReach>
void FindNearRepeatsWithin(const uint32_t* pictures, uint32_t count,
                           uint64_t* repeats) {
  static_assert(64 % kLanes == 0);
  for (uint32_t word = 0; word < count / 64; ++word) {
    uint64_t bits = 0;
    for (uint32_t lane = 0; lane < 64; lane += kLanes) {
      const uint32_t* const at = pictures + word * 64 + lane;
      const Vector current = Isa::Load(at);
      Mask hits = Isa::Equal(current, Isa::LoadUnaligned(at - 1));
      for (uint32_t back = 2; back <= kReach; ++back)
        hits = Isa::Either(hits,
                           Isa::Equal(current, Isa::LoadUnaligned(at - back)));
      bits |= uint64_t{Isa::Bits(hits)} << lane;
    }
    repeats[word] = bits;
  }
}

template <uint32_t... kReaches>
void FindNearRepeatsOfReach(std::integer_sequence<uint32_t, kReaches...>,
                            const uint32_t* pictures, uint32_t count,
                            uint32_t reach, uint64_t* repeats) {
  using Find = void (*)(const uint32_t*, uint32_t, uint64_t*);
  static constexpr Find kFinds[] = {FindNearRepeatsWithin<kReaches + 1>...};
  kFinds[reach - 1](pictures, count, repeats);
}

void FindVectorNearRepeats(const uint32_t* pictures, uint32_t count,
                           uint32_t reach, uint64_t* repeats) {
  FindNearRepeatsOfReach(
      std::make_integer_sequence<uint32_t, kMostNearRepeatReach>(), pictures,
      count, reach, repeats);
}

std::unique_ptr<CollectionEngine> MakeVectorEngine(uint32_t album_size,
                                                   uint32_t pack_size,
                                                   MarkLayout layout) {
  return MakeEngineOfWalk<VectorWalk>(album_size, pack_size, layout);
}

}  // namespace
}  // namespace sammelbilder

#undef SAMMELBILDER_UNROLL_VECTORS
