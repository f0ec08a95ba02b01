// The engine for processors with AVX-512 (foundation and byte/word
// instructions). It computes 64 consecutive states at a time (four vectors
// of sixteen lanes, each lane 64 draws ahead per step).
//  - Albums of up to 64 pictures with small packs are walked as one stream
//    of packs (small_album_stream.h), one pack per lane.
//  - Larger albums are walked in three phases. While many pictures are
//    missing, blocks of draws are scaled in vectors and marked (byte marks
//    of albums that fit the caches blindly by stores, counted by a sweep
//    afterwards). Once most draws find their picture marked, the marks of
//    sixteen draws are gathered and tested in one vector, and only the new
//    pictures leave it. When only a few are missing, each vector of draws
//    is looked up in tables of 32 slots (one two-register permute per
//    table) and the hits land in a mask register, so the marks are touched
//    only for the draws that hit a missing picture.
//  - A run walked for one range of pictures compares every vector of draws
//    with the range into a mask; only the range's draws touch the marks.

#include <memory>

#include "simulator/engine/path_engines.h"
#include "simulator/engine/vector_intrinsics.h"

#ifdef SAMMELBILDER_HAS_X86_VECTORS

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

#include "simulator/engine/picture_marks.h"
#include "simulator/engine/random_jump.h"
#include "simulator/engine/range_walk.h"
#include "simulator/engine/run_end.h"
#include "simulator/engine/small_album_stream.h"
#include "simulator/engine/state_window.h"

#define SAMMELBILDER_AVX512 __attribute__((target("avx512f,avx512bw")))
// The four vectors of a group must live in registers, not in a stack array.
#define SAMMELBILDER_UNROLL_VECTORS _Pragma("GCC unroll 4")

namespace sammelbilder {
namespace {

constexpr uint32_t kLanes = 16;
constexpr uint32_t kVectors = 4;
constexpr uint32_t kGroup = kLanes * kVectors;  // draws per step
constexpr auto kSteps = StepTable<kGroup>();
static_assert(DrawBlock::kSlack >= kGroup);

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

// The states of 64 consecutive draws.
class StateGroup {
 public:
  SAMMELBILDER_AVX512 explicit StateGroup(uint32_t base_seed) {
    const __m512i base = _mm512_set1_epi32(static_cast<int>(base_seed));
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const __m512i multipliers =
          _mm512_load_si512(kLaneSteps.multipliers + v * kLanes);
      const __m512i increments =
          _mm512_load_si512(kLaneSteps.increments + v * kLanes);
      states_[v] =
          _mm512_add_epi32(_mm512_mullo_epi32(base, multipliers), increments);
    }
  }

  // Moves every lane 64 draws on.
  SAMMELBILDER_AVX512 void Advance() {
    const __m512i multiplier =
        _mm512_set1_epi32(static_cast<int>(kSteps[kGroup].multiplier));
    const __m512i increment =
        _mm512_set1_epi32(static_cast<int>(kSteps[kGroup].increment));
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      states_[v] = _mm512_add_epi32(_mm512_mullo_epi32(states_[v], multiplier),
                                    increment);
  }

  // The pictures drawn.
  SAMMELBILDER_AVX512 void Pictures(__m512i album_size,
                                    __m512i pictures[kVectors]) const {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      pictures[v] = Scale(states_[v], album_size);
  }

  // The upper halves of album_size * state.
  SAMMELBILDER_AVX512 static __m512i Scale(__m512i states, __m512i album_size) {
    const __m512i even = _mm512_mul_epu32(states, album_size);
    const __m512i odd =
        _mm512_mul_epu32(_mm512_srli_epi64(states, 32), album_size);
    return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(even, 32), odd);
  }

  SAMMELBILDER_AVX512 __m512i Vector(uint32_t v) const { return states_[v]; }

  SAMMELBILDER_AVX512 void Store(uint32_t* out) const {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      _mm512_store_si512(out + v * kLanes, states_[v]);
  }

 private:
  __m512i states_[kVectors];
};

SAMMELBILDER_AVX512 void StorePictures(const __m512i pictures[kVectors],
                                       uint32_t* out) {
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    _mm512_store_si512(out + v * kLanes, pictures[v]);
}

// The states and the masks of the pictures not drawn of the `count` draws
// after `seed`, rounded up to whole groups, for the small-album stream.
SAMMELBILDER_AVX512 void FillStreamDraws(uint32_t seed, uint32_t album_size,
                                         uint32_t count, uint32_t* states,
                                         uint64_t* kept) {
  const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i all = _mm512_set1_epi64(-1);
  StateGroup group(seed);
  for (uint32_t i = 0; i < count; i += kGroup) {
    __m512i pictures[kVectors];
    group.Pictures(album, pictures);
    group.Store(states + i);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const __m512i low =
          _mm512_cvtepu32_epi64(_mm512_castsi512_si256(pictures[v]));
      const __m512i high =
          _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(pictures[v], 1));
      _mm512_store_si512(kept + i + v * kLanes,
                         _mm512_xor_si512(_mm512_sllv_epi64(one, low), all));
      _mm512_store_si512(kept + i + v * kLanes + 8,
                         _mm512_xor_si512(_mm512_sllv_epi64(one, high), all));
    }
    group.Advance();
  }
}

// Removes the pictures of a vector of draws from the masks of their lanes,
// held as two vectors of eight 64-bit masks.
SAMMELBILDER_AVX512 void RemovePictures(__m512i pictures, __m512i& low_kept,
                                        __m512i& high_kept) {
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i low = _mm512_cvtepu32_epi64(_mm512_castsi512_si256(pictures));
  const __m512i high =
      _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(pictures, 1));
  low_kept = _mm512_andnot_si512(_mm512_sllv_epi64(one, low), low_kept);
  high_kept = _mm512_andnot_si512(_mm512_sllv_epi64(one, high), high_kept);
}

// The masks of the pictures not drawn of sixteen lanes: for albums of up to
// 32 pictures one vector of 32-bit masks, else two of 64-bit masks.
template <bool kNarrow>
class LaneMasks {
 public:
  SAMMELBILDER_AVX512 LaneMasks()
      : low_(_mm512_set1_epi64(-1)), high_(_mm512_set1_epi64(-1)) {}

  SAMMELBILDER_AVX512 void Remove(__m512i pictures) {
    if constexpr (kNarrow) {
      low_ = _mm512_andnot_si512(
          _mm512_sllv_epi32(_mm512_set1_epi32(1), pictures), low_);
    } else {
      RemovePictures(pictures, low_, high_);
    }
  }

  // The sixteen masks as 64-bit words (the upper halves of narrow masks 0:
  // no picture lies there).
  SAMMELBILDER_AVX512 void Store(uint64_t* out) const {
    if constexpr (kNarrow) {
      _mm512_store_si512(out,
                         _mm512_cvtepu32_epi64(_mm512_castsi512_si256(low_)));
      _mm512_store_si512(
          out + 8, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(low_, 1)));
    } else {
      _mm512_store_si512(out, low_);
      _mm512_store_si512(out + 8, high_);
    }
  }

 private:
  __m512i low_, high_;
};

// The packs of a block with one pack per lane: lane j of vector v follows
// pack 16v + j of each group of 64 packs through its draws, so that the
// pictures of a pack meet in one lane and no lane waits for another.
template <bool kNarrow>
SAMMELBILDER_AVX512 void FillStreamPacksIn(uint32_t seed, uint32_t album_size,
                                           uint32_t pack_size,
                                           uint32_t pack_count,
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
  const __m512i group_multiplier =
      _mm512_set1_epi32(static_cast<int>(group.multiplier));
  const __m512i group_increment =
      _mm512_set1_epi32(static_cast<int>(group.increment));
  const __m512i step_multiplier =
      _mm512_set1_epi32(static_cast<int>(kOneStep.multiplier));
  const __m512i step_increment =
      _mm512_set1_epi32(static_cast<int>(kOneStep.increment));
  const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
  const __m512i base = _mm512_set1_epi32(static_cast<int>(seed));
  __m512i starts[kVectors];
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    starts[v] = _mm512_add_epi32(
        _mm512_mullo_epi32(base, _mm512_load_si512(multipliers + v * kLanes)),
        _mm512_load_si512(increments + v * kLanes));
  for (uint32_t k = 0; k < pack_count; k += kGroup) {
    __m512i states[kVectors];
    LaneMasks<kNarrow> kept[kVectors];
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) states[v] = starts[v];
    for (uint32_t d = 0; d < pack_size; ++d) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        states[v] = _mm512_add_epi32(
            _mm512_mullo_epi32(states[v], step_multiplier), step_increment);
        kept[v].Remove(StateGroup::Scale(states[v], album));
      }
    }
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      _mm512_store_si512(block.pack_states + k + v * kLanes, states[v]);
      kept[v].Store(block.pack_kept + k + v * kLanes);
      starts[v] = _mm512_add_epi32(
          _mm512_mullo_epi32(starts[v], group_multiplier), group_increment);
    }
  }
}

// The states of the `count` draws after `seed`, rounded up to whole
// groups: all that the stream reads of an album of two pictures with one
// draw a pack.
SAMMELBILDER_AVX512 void FillStreamStates(uint32_t seed, uint32_t count,
                                          uint32_t* states) {
  StateGroup group(seed);
  for (uint32_t i = 0; i < count; i += kGroup) {
    group.Store(states + i);
    group.Advance();
  }
}

SAMMELBILDER_AVX512 void FillStreamPacks(uint32_t seed, uint32_t album_size,
                                         uint32_t pack_size,
                                         uint32_t pack_count,
                                         DrawBlock& block) {
  if (pack_size == 1 && album_size == 2)
    return FillStreamStates(seed, pack_count, block.pack_states);
  if (pack_size == 1)
    return FillStreamDraws(seed, album_size, pack_count, block.pack_states,
                           block.pack_kept);
  if (album_size <= 32)
    return FillStreamPacksIn<true>(seed, album_size, pack_size, pack_count,
                                   block);
  FillStreamPacksIn<false>(seed, album_size, pack_size, pack_count, block);
}

// The few missing pictures, laid out for a register lookup: table t, slot j
// holds the t-th missing picture p with p % 32 == j. A vector of draws d
// then hits exactly where permute(table, d) == d, because the two-register
// permute picks slot d % 32 in every lane. Empty slots hold a value no
// picture has.
class FewMissing {
 public:
  static constexpr uint32_t kCapacity = 64;
  static constexpr uint32_t kSlots = 32;

  template <typename Marks>
  void Collect(const Marks& marks, uint32_t album_size) {
    count_ = 0;
    marks.ForEachUnmarked(
        album_size, [&](uint32_t picture) { pictures_[count_++] = picture; });
    Lay();
  }

  // Takes out a picture that has just been drawn. The tables are laid anew
  // when half of the pictures they were laid for are gone, so that fewer
  // tables are compared.
  void Remove(uint32_t picture) {
    const uint32_t slot = picture % kSlots;
    for (uint32_t t = 0; t < table_count_; ++t) {
      if (tables_[t][slot] == picture) {
        tables_[t][slot] = kNoPicture;
        break;
      }
    }
    uint32_t* const end = pictures_ + count_;
    *std::find(pictures_, end, picture) = end[-1];
    --count_;
    if (2 * count_ <= laid_count_) Lay();
  }

  // Draws group after group from `states` until one draws a missing picture,
  // and returns its hits (bit i for draw i) with its pictures in `group`;
  // `drawn` counts the groups passed over, and `states` stands at the group
  // returned.
  SAMMELBILDER_AVX512 uint64_t NextHit(StateGroup& states, __m512i album,
                                       __m512i group[kVectors],
                                       uint64_t& drawn) const {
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

  SAMMELBILDER_AVX512 static __mmask16 Lookup(__m512i low, __m512i high,
                                              __m512i draws) {
    return _mm512_cmpeq_epi32_mask(_mm512_permutex2var_epi32(low, draws, high),
                                   draws);
  }

  SAMMELBILDER_AVX512 static uint64_t HitMask(const __mmask16 hits[kVectors]) {
    uint64_t mask = 0;
    for (uint32_t v = 0; v < kVectors; ++v)
      mask |= uint64_t{hits[v]} << (v * kLanes);
    return mask;
  }

  // NextHit with the tables held in registers across the groups.
  template <uint32_t kTables>
  SAMMELBILDER_AVX512 uint64_t ScanUntilHit(StateGroup& states, __m512i album,
                                            __m512i group[kVectors],
                                            uint64_t& drawn) const {
    __m512i low[kTables], high[kTables];
    for (uint32_t t = 0; t < kTables; ++t) {
      low[t] = _mm512_load_si512(tables_[t]);
      high[t] = _mm512_load_si512(tables_[t] + kLanes);
    }
    for (;; drawn += kGroup) {
      states.Pictures(album, group);
      __mmask16 hits[kVectors];
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        hits[v] = Lookup(low[0], high[0], group[v]);
        for (uint32_t t = 1; t < kTables; ++t)
          hits[v] |= Lookup(low[t], high[t], group[v]);
      }
      if ((hits[0] | hits[1] | hits[2] | hits[3]) != 0) return HitMask(hits);
      states.Advance();
    }
  }

  SAMMELBILDER_AVX512 uint64_t
  HitsOfAllTables(const __m512i draws[kVectors]) const {
    __mmask16 hits[kVectors] = {};
    for (uint32_t t = 0; t < table_count_; ++t) {
      const __m512i low = _mm512_load_si512(tables_[t]);
      const __m512i high = _mm512_load_si512(tables_[t] + kLanes);
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        hits[v] |= Lookup(low, high, draws[v]);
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

  uint32_t pictures_[kCapacity];
  uint32_t count_ = 0;
  uint32_t laid_count_ = 0;
  alignas(64) uint32_t tables_[kCapacity][kSlots];
  uint32_t table_count_ = 0;
};

// Albums up to this size keep their marks in one 64-bit word.
constexpr uint32_t kSmallAlbum = 64;

// Below this many missing pictures, looking every draw up in the tables is
// cheaper than marking every draw: up to 12, and up to 64 where that still
// makes a hit in a group of draws rare.
constexpr uint32_t kFewMissing = 12;
constexpr uint32_t kMostFewMissing = 64;
static_assert(kMostFewMissing <= FewMissing::kCapacity);

uint32_t FewMissingFor(uint32_t album_size) {
  return std::clamp<uint32_t>(album_size / 1024, kFewMissing, kMostFewMissing);
}

// Below one in this many pictures missing, most draws find their picture
// marked, and the marks are only read for most draws. Blind stores into
// marks that fit the first-level cache beat that for longer.
constexpr uint32_t kSparseShare = 2;
constexpr uint32_t kSweptSparseShare = 32;

// Byte marks of albums up to this size are set by stores alone and counted
// by a sweep over the whole album after each block of draws.
constexpr uint32_t kSweptAlbums = 8192;
constexpr uint32_t kLargestBlock = kSweptAlbums / 2;

// Draws per block while many pictures are missing, a whole number of groups:
// for swept albums about half the album, so that a sweep costs little per
// draw.
uint32_t BlockSize(uint32_t album_size, bool swept) {
  if (!swept) return 256;
  return std::clamp<uint32_t>(album_size / 2 / kGroup * kGroup, 256,
                              kLargestBlock);
}

template <typename Marks>
class Avx512Engine final : public CollectionEngine {
 public:
  Avx512Engine(uint32_t album_size, uint32_t pack_size)
      : CollectionEngine(album_size, pack_size), marks_(album_size) {}

  void MakeRuns(RunTally& walk) override {
    const uint32_t album_size = this->album_size();
    const uint32_t pack_size = this->pack_size();
    if (ChooseRunMaker(album_size, pack_size) != RunMaker::kRunByRun)
      return WalkSmallAlbumStream(walk, album_size, pack_size, *stream_,
                                  FillStreamPacks);
    WalkRunByRun(walk, pack_size, [&](uint32_t seed) {
      return DrawsToComplete(seed, album_size);
    });
  }

  // Every draw of the run is made in vectors, and one compare of the states
  // with the range's window picks its draws (range_walk.h marks them).
  // Nothing but the range's marks, the stack and memory of its own is
  // written, so that threads can share the engine.
  uint64_t DrawsToCompleteRange(uint32_t seed, PictureRange range) override {
    const uint32_t album_size = this->album_size();
    marks_.ClearRange(range.first, range.last);
    if (range.first == range.last) return 0;
    return WalkRange(marks_, seed, album_size, range, CollectHits,
                     [this](const uint32_t* states, uint32_t count,
                            uint32_t size, uint32_t& missing) {
                       return MarkSparseHits(states, count, size, missing);
                     });
  }

 private:
  // Packs the states of the kRangeBlock draws after `seed` that `window`
  // holds into `hits`, in draw order, and returns their number.
  SAMMELBILDER_AVX512 static uint32_t CollectHits(uint32_t seed,
                                                  StateWindow window,
                                                  uint32_t* hits) {
    const __m512i low = _mm512_set1_epi32(static_cast<int>(window.low));
    const __m512i span =
        _mm512_set1_epi32(static_cast<int>(window.span_less_one));
    StateGroup states(seed);
    uint32_t count = 0;
    for (uint32_t i = 0; i < kRangeBlock; i += kGroup) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const __m512i state = states.Vector(v);
        const __mmask16 inside =
            _mm512_cmple_epu32_mask(_mm512_sub_epi32(state, low), span);
        // A full store of the packed vector: faster than a masked one, and
        // the buffer has room for the lanes beyond the hits.
        _mm512_storeu_si512(hits + count,
                            _mm512_maskz_compress_epi32(inside, state));
        count += static_cast<uint32_t>(std::popcount(inside));
      }
      states.Advance();
    }
    return count;
  }

  static constexpr bool kCanSweep = std::is_same_v<Marks, ByteMarks>;

  SAMMELBILDER_AVX512 uint64_t DrawsToComplete(uint32_t seed,
                                               uint32_t album_size) {
    if (album_size <= kSmallAlbum)
      return DrawsToCompleteSmall(seed, album_size);
    marks_.Clear(album_size);
    uint32_t missing = album_size;
    uint64_t drawn = 0;
    const bool swept = kCanSweep && album_size <= kSweptAlbums;
    const uint32_t block = BlockSize(album_size, swept);
    const uint32_t few_missing = FewMissingFor(album_size);
    while (missing > few_missing) {
      const BlockOutcome outcome =
          MarkNextBlock(seed, block, missing, album_size, swept);
      if (outcome.completing_draw != 0) return drawn + outcome.completing_draw;
      missing = outcome.missing;
      seed = JumpAhead(seed, block);
      drawn += block;
    }
    few_missing_.Collect(marks_, album_size);
    return drawn + DrawsToFindFew(seed, album_size, missing);
  }

  // A run of an album of at most 64 pictures with packs too large for the
  // stream: its marks fit in one word.
  SAMMELBILDER_AVX512 static uint64_t DrawsToCompleteSmall(
      uint32_t seed, uint32_t album_size) {
    const uint64_t complete = ~uint64_t{0} >> (kSmallAlbum - album_size);
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    uint64_t marks = 0;
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m512i group[kVectors];
      states.Pictures(album, group);
      alignas(64) uint32_t pictures[kGroup];
      StorePictures(group, pictures);
      for (uint32_t i = 0; i < kGroup; ++i) {
        marks |= uint64_t{1} << pictures[i];
        if (marks == complete) return drawn + i + 1;
      }
      states.Advance();
    }
  }

  struct BlockOutcome {
    uint32_t missing;          // pictures missing after the block
    uint32_t completing_draw;  // 1-based within the block, 0 if none
  };

  // Marks the `count` draws after `seed`.
  SAMMELBILDER_AVX512 BlockOutcome MarkNextBlock(uint32_t seed, uint32_t count,
                                                 uint32_t missing,
                                                 uint32_t album_size,
                                                 bool swept) {
    if (uint64_t{missing} * (swept ? kSweptSparseShare : kSparseShare) <
        album_size)
      return MarkSparseBlock(seed, count, missing, album_size);
    if constexpr (kCanSweep) {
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
    // the number still missing matters. Bits are marked straight from the
    // registers; bytes, whose marking has no chain through a word, are
    // faster marked from a stored block.
    if (count < missing && !kCanSweep) {
      uint32_t fresh = 0;
      ForEachPicture(seed, album_size, count,
                     [&](uint32_t picture) { fresh += marks_.Mark(picture); });
      return {missing - fresh, 0};
    }
    ScaleDraws(seed, album_size, count);
    return MarkBlock(count, missing);
  }

  // Marks the `count` draws after `seed` while fewer than half of the
  // pictures are missing, so that most draws find their picture marked: the
  // marks of sixteen draws are gathered at once and tested in the vector,
  // and only the draws of pictures not yet marked leave it.
  SAMMELBILDER_AVX512 BlockOutcome MarkSparseBlock(uint32_t seed,
                                                   uint32_t count,
                                                   uint32_t missing,
                                                   uint32_t album_size) {
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m512i group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      uint64_t unmarked = 0;
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        unmarked |= uint64_t{Unmarked(group[v])} << (v * kLanes);
      if (unmarked == 0) [[likely]]
        continue;
      alignas(64) uint32_t pictures[kGroup];
      StorePictures(group, pictures);
      for (; unmarked != 0; unmarked &= unmarked - 1) {
        const uint32_t j = std::countr_zero(unmarked);
        // A picture drawn twice in the group is new only the first time.
        if (marks_.Mark(pictures[j]) != 0 && --missing == 0)
          return {0, i + j + 1};
      }
    }
    return {missing, 0};
  }

  // Marks the pictures of the `count` hit states of a range walk, in draw
  // order, once most of the range is marked: the marks of sixteen hits are
  // gathered and tested at once, and only the hits of unmarked pictures
  // leave the vector. Returns the 0-based index of the hit that made
  // `missing` 0, or `count` if none did.
  SAMMELBILDER_AVX512 uint32_t MarkSparseHits(const uint32_t* states,
                                              uint32_t count,
                                              uint32_t album_size,
                                              uint32_t& missing) {
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    for (uint32_t i = 0; i < count; i += kLanes) {
      const __mmask16 valid =
          count - i >= kLanes ? __mmask16{0xFFFF}
                              : static_cast<__mmask16>((1u << (count - i)) - 1);
      const __m512i pictures =
          StateGroup::Scale(_mm512_maskz_loadu_epi32(valid, states + i), album);
      __mmask16 unmarked = UnmarkedOf(pictures, valid);
      if (unmarked == 0) continue;
      alignas(64) uint32_t lanes[kLanes];
      _mm512_store_si512(lanes, pictures);
      for (; unmarked != 0; unmarked &= unmarked - 1) {
        const uint32_t j = std::countr_zero(unmarked);
        // A picture hit twice in the vector is new only the first time.
        if (marks_.Mark(lanes[j]) == 0) continue;
        if (--missing == 0) return i + j;
      }
    }
    return count;
  }

  // Unmarked() for the `valid` lanes alone: the marks of the others, which
  // may belong to another thread's range, are not read.
  SAMMELBILDER_AVX512 __mmask16 UnmarkedOf(__m512i pictures,
                                           __mmask16 valid) const {
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i all = _mm512_set1_epi32(-1);
    if constexpr (kCanSweep) {
      const __m512i marks =
          _mm512_mask_i32gather_epi32(all, valid, pictures, marks_.bytes(), 1);
      return _mm512_testn_epi32_mask(marks, one);
    } else {
      const __m512i words = _mm512_mask_i32gather_epi32(
          all, valid, _mm512_srli_epi32(pictures, 5), marks_.words(), 4);
      const __m512i bits = _mm512_sllv_epi32(
          one, _mm512_and_si512(pictures, _mm512_set1_epi32(31)));
      return _mm512_testn_epi32_mask(words, bits);
    }
  }

  // The lanes whose pictures are not marked. Byte marks are gathered as
  // the 32-bit words that start at them (the marks keep room for the last
  // one), bit marks as the 32-bit words that hold them.
  SAMMELBILDER_AVX512 __mmask16 Unmarked(__m512i pictures) const {
    const __m512i one = _mm512_set1_epi32(1);
    if constexpr (kCanSweep) {
      const __m512i marks = _mm512_i32gather_epi32(pictures, marks_.bytes(), 1);
      return _mm512_testn_epi32_mask(marks, one);
    } else {
      const __m512i words = _mm512_i32gather_epi32(
          _mm512_srli_epi32(pictures, 5), marks_.words(), 4);
      const __m512i bits = _mm512_sllv_epi32(
          one, _mm512_and_si512(pictures, _mm512_set1_epi32(31)));
      return _mm512_testn_epi32_mask(words, bits);
    }
  }

  // Visits the pictures of the `count` draws after `seed` (whole groups) in
  // order. They go from the vector registers to `visit` two at a time:
  // reloading them from a vector store soon after would wait for the store.
  template <typename Visit>
  SAMMELBILDER_AVX512 static void ForEachPicture(uint32_t seed,
                                                 uint32_t album_size,
                                                 uint32_t count, Visit visit) {
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m512i group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const __m128i quarters[4] = {_mm512_extracti32x4_epi32(group[v], 0),
                                     _mm512_extracti32x4_epi32(group[v], 1),
                                     _mm512_extracti32x4_epi32(group[v], 2),
                                     _mm512_extracti32x4_epi32(group[v], 3)};
        for (const __m128i quarter : quarters) {
          const uint64_t pairs[2] = {
              static_cast<uint64_t>(_mm_cvtsi128_si64(quarter)),
              static_cast<uint64_t>(_mm_extract_epi64(quarter, 1))};
          for (uint64_t pair : pairs) {
            visit(static_cast<uint32_t>(pair));
            visit(static_cast<uint32_t>(pair >> 32));
          }
        }
      }
    }
  }

  // The byte marks still 0: the sum of all bytes, 64 at a time, taken from
  // the kept size (padding included, which is marked).
  SAMMELBILDER_AVX512 uint32_t CountUnmarkedBytes(uint32_t album_size) {
    const uint8_t* const bytes = marks_.bytes();
    const size_t size = ByteMarks::PaddedSize(album_size);
    const __m512i zero = _mm512_setzero_si512();
    __m512i sums = zero;
    size_t i = 0;
    for (; i + 64 <= size; i += 64)
      sums = _mm512_add_epi64(
          sums, _mm512_sad_epu8(_mm512_loadu_si512(bytes + i), zero));
    uint64_t marked = static_cast<uint64_t>(_mm512_reduce_add_epi64(sums));
    for (; i < size; ++i) marked += bytes[i];
    return static_cast<uint32_t>(size - marked);
  }

  // Marks the first `count` of pictures_, the draws of one block.
  BlockOutcome MarkBlock(uint32_t count, uint32_t missing) {
    if (count < missing) return {missing - marks_.MarkAll(pictures_, count), 0};
    for (uint32_t i = 0; i < count; ++i) {
      missing -= marks_.Mark(pictures_[i]);
      if (missing == 0) return {0, i + 1};
    }
    return {missing, 0};
  }

  // Fills pictures_ with the pictures of the `count` draws after `seed`,
  // rounded up to whole groups.
  SAMMELBILDER_AVX512 void ScaleDraws(uint32_t seed, uint32_t album_size,
                                      uint32_t count) {
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m512i group[kVectors];
      states.Pictures(album, group);
      StorePictures(group, pictures_ + i);
      states.Advance();
    }
  }

  // The draws after `seed` up to and including the one that draws the last
  // of the `missing` pictures in few_missing_.
  SAMMELBILDER_AVX512 uint64_t DrawsToFindFew(uint32_t seed,
                                              uint32_t album_size,
                                              uint32_t missing) {
    const __m512i album = _mm512_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m512i group[kVectors];
      uint64_t hits = few_missing_.NextHit(states, album, group, drawn);
      alignas(64) uint32_t pictures[kGroup];
      StorePictures(group, pictures);
      for (; hits != 0; hits &= hits - 1) {
        const uint32_t i = std::countr_zero(hits);
        // A picture drawn twice in the group is new only the first time.
        if (marks_.Mark(pictures[i]) == 0) continue;
        if (--missing == 0) return drawn + i + 1;
        few_missing_.Remove(pictures[i]);
      }
      states.Advance();
    }
  }

  Marks marks_;
  FewMissing few_missing_;
  alignas(64) uint32_t pictures_[kLargestBlock];
  std::unique_ptr<DrawBlock> stream_ = std::make_unique<DrawBlock>();
};

}  // namespace

std::unique_ptr<CollectionEngine> MakeAvx512Engine(uint32_t album_size,
                                                   uint32_t pack_size,
                                                   MarkLayout layout) {
  if (layout == MarkLayout::kBits)
    return std::make_unique<Avx512Engine<BitMarks>>(album_size, pack_size);
  return std::make_unique<Avx512Engine<ByteMarks>>(album_size, pack_size);
}

}  // namespace sammelbilder

#else  // no AVX-512 on this processor family

namespace sammelbilder {

std::unique_ptr<CollectionEngine> MakeAvx512Engine(uint32_t, uint32_t,
                                                   MarkLayout) {
  return nullptr;
}

}  // namespace sammelbilder

#endif
