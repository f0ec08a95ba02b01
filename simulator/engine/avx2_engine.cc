// The engine for processors with AVX2. It computes 32 consecutive states at
// a time (four vectors of eight lanes, each lane 32 draws ahead per step).
// Albums of up to 64 pictures with small packs are walked as one stream of
// packs (small_album_stream.h); with larger packs they keep their marks in a
// register. Larger albums are walked in two phases:
//  - while many pictures are missing, nearly every draw matters, so blocks of
//    draws are scaled in vectors and then marked; albums of byte marks are
//    marked by stores straight from the registers and counted by a sweep
//    afterwards, so that no load waits for a store to the same picture;
//  - when only a few are missing, a draw rarely matters, so each vector of
//    draws is compared against the missing pictures held in registers, and
//    the marks are touched only for the draws that hit one.
// Only the draw that completes the album is located exactly; the packs are
// settled at the end of the run (run_end.h).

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

#define SAMMELBILDER_AVX2 __attribute__((target("avx2")))
// The four vectors of a group must live in registers, not in a stack array.
#define SAMMELBILDER_UNROLL_VECTORS _Pragma("GCC unroll 4")

namespace sammelbilder {
namespace {

constexpr uint32_t kLanes = 8;
constexpr uint32_t kVectors = 4;
constexpr uint32_t kGroup = kLanes * kVectors;  // draws per step
constexpr auto kSteps = StepTable<kGroup>();

// Lane i of the group starts i + 1 draws after the group's base state.
constexpr auto kLaneSteps = [] {
  struct {
    alignas(32) uint32_t multipliers[kGroup];
    alignas(32) uint32_t increments[kGroup];
  } lanes{};
  for (uint32_t i = 0; i < kGroup; ++i) {
    lanes.multipliers[i] = kSteps[i + 1].multiplier;
    lanes.increments[i] = kSteps[i + 1].increment;
  }
  return lanes;
}();

// The states of 32 consecutive draws.
class StateGroup {
 public:
  SAMMELBILDER_AVX2 explicit StateGroup(uint32_t base_seed) {
    const __m256i base = _mm256_set1_epi32(static_cast<int>(base_seed));
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const __m256i multipliers = _mm256_load_si256(
          reinterpret_cast<const __m256i*>(kLaneSteps.multipliers + v * 8));
      const __m256i increments = _mm256_load_si256(
          reinterpret_cast<const __m256i*>(kLaneSteps.increments + v * 8));
      states_[v] =
          _mm256_add_epi32(_mm256_mullo_epi32(base, multipliers), increments);
    }
  }

  // Moves every lane 32 draws on.
  SAMMELBILDER_AVX2 void Advance() {
    const __m256i multiplier =
        _mm256_set1_epi32(static_cast<int>(kSteps[kGroup].multiplier));
    const __m256i increment =
        _mm256_set1_epi32(static_cast<int>(kSteps[kGroup].increment));
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      states_[v] = _mm256_add_epi32(_mm256_mullo_epi32(states_[v], multiplier),
                                    increment);
  }

  // The pictures drawn: the upper halves of album_size * state.
  SAMMELBILDER_AVX2 void Pictures(__m256i album_size,
                                  __m256i pictures[kVectors]) const {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const __m256i even = _mm256_mul_epu32(states_[v], album_size);
      const __m256i odd =
          _mm256_mul_epu32(_mm256_srli_epi64(states_[v], 32), album_size);
      pictures[v] =
          _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
    }
  }

  SAMMELBILDER_AVX2 __m256i Vector(uint32_t v) const { return states_[v]; }

  SAMMELBILDER_AVX2 void Store(uint32_t* out) const {
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      _mm256_store_si256(reinterpret_cast<__m256i*>(out + v * kLanes),
                         states_[v]);
  }

 private:
  __m256i states_[kVectors];
};

// The states and the masks of the pictures not drawn of the `count` draws
// after `seed`, rounded up to whole groups, for the small-album stream.
SAMMELBILDER_AVX2 void FillStreamDraws(uint32_t seed, uint32_t album_size,
                                       uint32_t count, uint32_t* states,
                                       uint64_t* kept) {
  const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i all = _mm256_set1_epi64x(-1);
  StateGroup group(seed);
  for (uint32_t i = 0; i < count; i += kGroup) {
    __m256i pictures[kVectors];
    group.Pictures(album, pictures);
    group.Store(states + i);
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const __m256i low =
          _mm256_cvtepu32_epi64(_mm256_castsi256_si128(pictures[v]));
      const __m256i high =
          _mm256_cvtepu32_epi64(_mm256_extracti128_si256(pictures[v], 1));
      _mm256_store_si256(reinterpret_cast<__m256i*>(kept + i + v * kLanes),
                         _mm256_xor_si256(_mm256_sllv_epi64(one, low), all));
      _mm256_store_si256(reinterpret_cast<__m256i*>(kept + i + v * kLanes + 4),
                         _mm256_xor_si256(_mm256_sllv_epi64(one, high), all));
    }
    group.Advance();
  }
}

// The upper halves of album_size * state.
SAMMELBILDER_AVX2 __m256i Scale(__m256i states, __m256i album_size) {
  const __m256i even = _mm256_mul_epu32(states, album_size);
  const __m256i odd =
      _mm256_mul_epu32(_mm256_srli_epi64(states, 32), album_size);
  return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
}

// The packs of a block with one pack per lane: lane j of vector v follows
// pack 8v + j of each group of 32 packs through its draws, so that the
// pictures of a pack meet in one lane; each lane's mask of the pictures not
// drawn is kept as two vectors of four 64-bit masks.
SAMMELBILDER_AVX2 void FillStreamPacksByLane(uint32_t seed, uint32_t album_size,
                                             uint32_t pack_size,
                                             uint32_t pack_count,
                                             DrawBlock& block) {
  // Pack i of a group starts i * pack_size draws after the group's start.
  alignas(32) uint32_t multipliers[kGroup], increments[kGroup];
  const AffineStep pack = StepsOf(pack_size);
  AffineStep lane_start;
  for (uint32_t i = 0; i < kGroup; ++i) {
    multipliers[i] = lane_start.multiplier;
    increments[i] = lane_start.increment;
    lane_start = lane_start.Then(pack);
  }
  const AffineStep group = StepsOf(uint64_t{kGroup} * pack_size);
  const __m256i group_multiplier =
      _mm256_set1_epi32(static_cast<int>(group.multiplier));
  const __m256i group_increment =
      _mm256_set1_epi32(static_cast<int>(group.increment));
  const __m256i step_multiplier =
      _mm256_set1_epi32(static_cast<int>(kOneStep.multiplier));
  const __m256i step_increment =
      _mm256_set1_epi32(static_cast<int>(kOneStep.increment));
  const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
  const __m256i base = _mm256_set1_epi32(static_cast<int>(seed));
  const __m256i one = _mm256_set1_epi64x(1);
  __m256i starts[kVectors];
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    starts[v] = _mm256_add_epi32(
        _mm256_mullo_epi32(base,
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(
                               multipliers + v * kLanes))),
        _mm256_load_si256(
            reinterpret_cast<const __m256i*>(increments + v * kLanes)));
  for (uint32_t k = 0; k < pack_count; k += kGroup) {
    __m256i states[kVectors], low_kept[kVectors], high_kept[kVectors];
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      states[v] = starts[v];
      low_kept[v] = high_kept[v] = _mm256_set1_epi64x(-1);
    }
    for (uint32_t d = 0; d < pack_size; ++d) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        states[v] = _mm256_add_epi32(
            _mm256_mullo_epi32(states[v], step_multiplier), step_increment);
        const __m256i pictures = Scale(states[v], album);
        const __m256i low =
            _mm256_cvtepu32_epi64(_mm256_castsi256_si128(pictures));
        const __m256i high =
            _mm256_cvtepu32_epi64(_mm256_extracti128_si256(pictures, 1));
        low_kept[v] =
            _mm256_andnot_si256(_mm256_sllv_epi64(one, low), low_kept[v]);
        high_kept[v] =
            _mm256_andnot_si256(_mm256_sllv_epi64(one, high), high_kept[v]);
      }
    }
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      const uint32_t first = k + v * kLanes;
      _mm256_store_si256(reinterpret_cast<__m256i*>(block.pack_states + first),
                         states[v]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(block.pack_kept + first),
                         low_kept[v]);
      _mm256_store_si256(
          reinterpret_cast<__m256i*>(block.pack_kept + first + 4),
          high_kept[v]);
      starts[v] = _mm256_add_epi32(
          _mm256_mullo_epi32(starts[v], group_multiplier), group_increment);
    }
  }
}

// The states of the `count` draws after `seed`, rounded up to whole
// groups: all that the stream reads of an album of two pictures with one
// draw a pack.
SAMMELBILDER_AVX2 void FillStreamStates(uint32_t seed, uint32_t count,
                                        uint32_t* states) {
  StateGroup group(seed);
  for (uint32_t i = 0; i < count; i += kGroup) {
    group.Store(states + i);
    group.Advance();
  }
}

SAMMELBILDER_AVX2 void FillStreamPacks(uint32_t seed, uint32_t album_size,
                                       uint32_t pack_size, uint32_t pack_count,
                                       DrawBlock& block) {
  if (pack_size == 1 && album_size == 2)
    return FillStreamStates(seed, pack_count, block.pack_states);
  if (pack_size == 1)
    return FillStreamDraws(seed, album_size, pack_count, block.pack_states,
                           block.pack_kept);
  FillStreamPacksByLane(seed, album_size, pack_size, pack_count, block);
}

SAMMELBILDER_AVX2 void StorePictures(const __m256i pictures[kVectors],
                                     uint32_t* out) {
  SAMMELBILDER_UNROLL_VECTORS
  for (uint32_t v = 0; v < kVectors; ++v)
    _mm256_store_si256(reinterpret_cast<__m256i*>(out + v * kLanes),
                       pictures[v]);
}

// The few missing pictures, laid out for a register lookup: table t, slot j
// holds the t-th missing picture p with p % 8 == j. A vector of draws d then
// hits exactly where permute(table, d) == d, because the permute picks slot
// d % 8 in every lane. Empty slots hold a value no picture has.
class FewMissing {
 public:
  static constexpr uint32_t kCapacity = 64;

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
    const uint32_t slot = picture % kLanes;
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
  SAMMELBILDER_AVX2 uint32_t NextHit(StateGroup& states, __m256i album,
                                     __m256i group[kVectors],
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
      case 6:
        return ScanUntilHit<6>(states, album, group, drawn);
      default:
        for (;; drawn += kGroup) {
          states.Pictures(album, group);
          if (const uint32_t hits = Hits(group); hits != 0) return hits;
          states.Advance();
        }
    }
  }

  // Bit i is set when draw i of the group is one of the missing pictures.
  SAMMELBILDER_AVX2 uint32_t Hits(const __m256i draws[kVectors]) const {
    __m256i hits[kVectors];
    switch (table_count_) {
      case 1:
        Compare<1>(draws, hits);
        break;
      case 2:
        Compare<2>(draws, hits);
        break;
      case 3:
        Compare<3>(draws, hits);
        break;
      case 4:
        Compare<4>(draws, hits);
        break;
      case 5:
        Compare<5>(draws, hits);
        break;
      case 6:
        Compare<6>(draws, hits);
        break;
      default:
        CompareAll(draws, hits);
        break;
    }
    const __m256i any = _mm256_or_si256(_mm256_or_si256(hits[0], hits[1]),
                                        _mm256_or_si256(hits[2], hits[3]));
    if (_mm256_testz_si256(any, any)) return 0;
    return HitMask(hits);
  }

 private:
  static constexpr uint32_t kNoPicture = 0xFFFFFFFF;

  // NextHit with the tables held in registers across the groups.
  template <uint32_t kTables>
  SAMMELBILDER_AVX2 uint32_t ScanUntilHit(StateGroup& states, __m256i album,
                                          __m256i group[kVectors],
                                          uint64_t& drawn) const {
    __m256i tables[kTables];
    for (uint32_t t = 0; t < kTables; ++t)
      tables[t] =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(tables_[t]));
    for (;; drawn += kGroup) {
      states.Pictures(album, group);
      __m256i hits[kVectors];
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        hits[v] = Lookup(tables[0], group[v]);
        for (uint32_t t = 1; t < kTables; ++t)
          hits[v] = _mm256_or_si256(hits[v], Lookup(tables[t], group[v]));
      }
      const __m256i any = _mm256_or_si256(_mm256_or_si256(hits[0], hits[1]),
                                          _mm256_or_si256(hits[2], hits[3]));
      if (!_mm256_testz_si256(any, any)) return HitMask(hits);
      states.Advance();
    }
  }

  SAMMELBILDER_AVX2 static uint32_t HitMask(const __m256i hits[kVectors]) {
    uint32_t mask = 0;
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v)
      mask |= static_cast<uint32_t>(
                  _mm256_movemask_ps(_mm256_castsi256_ps(hits[v])))
              << (v * kLanes);
    return mask;
  }

  SAMMELBILDER_AVX2 static __m256i Lookup(__m256i table, __m256i draws) {
    return _mm256_cmpeq_epi32(_mm256_permutevar8x32_epi32(table, draws), draws);
  }

  // With the number of tables known, the loop unrolls and every table stays
  // in a register.
  template <uint32_t kTables>
  SAMMELBILDER_AVX2 void Compare(const __m256i draws[kVectors],
                                 __m256i hits[kVectors]) const {
    __m256i tables[kTables];
    for (uint32_t t = 0; t < kTables; ++t)
      tables[t] =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(tables_[t]));
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) {
      hits[v] = Lookup(tables[0], draws[v]);
      for (uint32_t t = 1; t < kTables; ++t)
        hits[v] = _mm256_or_si256(hits[v], Lookup(tables[t], draws[v]));
    }
  }

  SAMMELBILDER_AVX2 void CompareAll(const __m256i draws[kVectors],
                                    __m256i hits[kVectors]) const {
    Compare<1>(draws, hits);
    for (uint32_t t = 1; t < table_count_; ++t) {
      const __m256i table =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(tables_[t]));
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        hits[v] = _mm256_or_si256(hits[v], Lookup(table, draws[v]));
    }
  }

  void Lay() {
    uint32_t filled[kLanes] = {};
    table_count_ = 0;
    for (uint32_t i = 0; i < count_; ++i) {
      const uint32_t slot = pictures_[i] % kLanes;
      const uint32_t table = filled[slot]++;
      if (table == table_count_) {
        std::fill_n(tables_[table], kLanes, kNoPicture);
        ++table_count_;
      }
      tables_[table][slot] = pictures_[i];
    }
    laid_count_ = count_;
  }

  uint32_t pictures_[kCapacity];
  uint32_t count_ = 0;
  uint32_t laid_count_ = 0;
  alignas(32) uint32_t tables_[kCapacity][kLanes];
  uint32_t table_count_ = 0;
};

// Albums up to this size keep their marks in a register: in a 64-bit word,
// or in each 32-bit lane of a vector.
constexpr uint32_t kSmallAlbum = 64;
constexpr uint32_t kLanesAlbum = 32;

// Below this many missing pictures, comparing every draw with each of them
// in registers is cheaper than marking every draw.
constexpr uint32_t kFewMissing = 12;
static_assert(kFewMissing <= FewMissing::kCapacity);

// Below one in this many pictures missing, most draws find their picture
// marked, and bit marks are only read for most draws (byte marks, which
// are stored without reading, are faster marked as they are).
constexpr uint32_t kSparseShare = 2;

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

// For each mask of eight lanes, the lanes it selects in order, one per byte
// (the rest 0): the table of an eight-lane compress.
constexpr auto kPackedLanes = [] {
  std::array<uint64_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    uint32_t packed = 0;
    for (uint32_t lane = 0; lane < 8; ++lane)
      if ((mask >> lane) & 1) table[mask] |= uint64_t{lane} << (8 * packed++);
  }
  return table;
}();

// The lanes of `values` that `mask` selects, moved to the front in order.
SAMMELBILDER_AVX2 __m256i PackLanes(__m256i values, uint32_t mask) {
  const __m256i lanes = _mm256_cvtepu8_epi32(
      _mm_cvtsi64_si128(static_cast<long long>(kPackedLanes[mask])));
  return _mm256_permutevar8x32_epi32(values, lanes);
}

template <typename Marks>
class Avx2Engine final : public CollectionEngine {
 public:
  Avx2Engine(uint32_t album_size, uint32_t pack_size)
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
  SAMMELBILDER_AVX2 static uint32_t CollectHits(uint32_t seed,
                                                StateWindow window,
                                                uint32_t* hits) {
    // An unsigned compare of state - low with the span, made signed by
    // moving both by 2^31.
    const __m256i low =
        _mm256_set1_epi32(static_cast<int>(window.low + 0x80000000u));
    const __m256i span =
        _mm256_set1_epi32(static_cast<int>(window.span_less_one ^ 0x80000000u));
    StateGroup states(seed);
    uint32_t count = 0;
    for (uint32_t i = 0; i < kRangeBlock; i += kGroup) {
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const __m256i state = states.Vector(v);
        const __m256i outside =
            _mm256_cmpgt_epi32(_mm256_sub_epi32(state, low), span);
        const uint32_t inside = ~static_cast<uint32_t>(_mm256_movemask_ps(
                                    _mm256_castsi256_ps(outside))) &
                                0xFF;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(hits + count),
                            PackLanes(state, inside));
        count += static_cast<uint32_t>(std::popcount(inside));
      }
      states.Advance();
    }
    return count;
  }

  static constexpr bool kCanSweep = std::is_same_v<Marks, ByteMarks>;

  SAMMELBILDER_AVX2 uint64_t DrawsToComplete(uint32_t seed,
                                             uint32_t album_size) {
    if (album_size <= kSmallAlbum)
      return DrawsToCompleteSmall(seed, album_size);
    marks_.Clear(album_size);
    uint32_t missing = album_size;
    uint64_t drawn = 0;
    const bool swept = kCanSweep && album_size <= kSweptAlbums;
    const uint32_t block = BlockSize(album_size, swept);
    while (missing > kFewMissing) {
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

  // An album of at most 64 pictures fits in one word of marks, so a run costs
  // little more than its draws.
  SAMMELBILDER_AVX2 static uint64_t DrawsToCompleteSmall(uint32_t seed,
                                                         uint32_t album_size) {
    if (album_size <= kLanesAlbum) return DrawsToCompleteTiny(seed, album_size);
    const uint64_t complete = ~uint64_t{0} >> (kSmallAlbum - album_size);
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    uint64_t marks = 0;
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      alignas(32) uint32_t pictures[kGroup];
      StorePictures(group, pictures);
      for (uint32_t i = 0; i < kGroup; ++i) {
        marks |= uint64_t{1} << pictures[i];
        if (marks == complete) return drawn + i + 1;
      }
      states.Advance();
    }
  }

  // An album of at most 32 pictures fits in one lane: every lane holds the
  // marks of all draws up to its own, built by a prefix OR across the lanes.
  SAMMELBILDER_AVX2 static uint64_t DrawsToCompleteTiny(uint32_t seed,
                                                        uint32_t album_size) {
    const __m256i complete = _mm256_set1_epi32(
        static_cast<int>(~uint32_t{0} >> (kLanesAlbum - album_size)));
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i lane_3 = _mm256_set_epi32(3, 3, 3, 3, 7, 7, 7, 7);
    const __m256i upper_half = _mm256_set_epi32(-1, -1, -1, -1, 0, 0, 0, 0);
    const __m256i lane_7 = _mm256_set1_epi32(7);
    StateGroup states(seed);
    __m256i marks = _mm256_setzero_si256();
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      for (uint32_t v = 0; v < kVectors; ++v) {
        __m256i seen = _mm256_sllv_epi32(one, group[v]);
        seen = _mm256_or_si256(seen, _mm256_slli_si256(seen, 4));
        seen = _mm256_or_si256(seen, _mm256_slli_si256(seen, 8));
        seen = _mm256_or_si256(
            seen, _mm256_and_si256(_mm256_permutevar8x32_epi32(seen, lane_3),
                                   upper_half));
        seen = _mm256_or_si256(seen, marks);
        const uint32_t done = static_cast<uint32_t>(_mm256_movemask_ps(
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(seen, complete))));
        if (done != 0) return drawn + v * kLanes + std::countr_zero(done) + 1;
        marks = _mm256_permutevar8x32_epi32(seen, lane_7);
      }
      states.Advance();
    }
  }

  struct BlockOutcome {
    uint32_t missing;          // pictures missing after the block
    uint32_t completing_draw;  // 1-based within the block, 0 if none
  };

  // Marks the `count` draws after `seed`.
  SAMMELBILDER_AVX2 BlockOutcome MarkNextBlock(uint32_t seed, uint32_t count,
                                               uint32_t missing,
                                               uint32_t album_size,
                                               bool swept) {
    if (!kCanSweep && uint64_t{missing} * kSparseShare < album_size)
      return MarkSparseBlock(seed, count, missing, album_size);
    if constexpr (kCanSweep) {
      if (swept) {
        // Marked blindly straight from the registers; only a block that
        // completes the album is drawn again and walked draw by draw from
        // the marks it started with.
        const bool may_complete = count >= missing;
        if (may_complete) marks_.Save(album_size);
        MarkDrawsBlindly(seed, album_size, count);
        const uint32_t left = CountUnmarkedBytes(album_size);
        if (left != 0 || !may_complete) return {left, 0};
        marks_.Restore(album_size);
        ScaleDraws(seed, album_size, count);
        return MarkBlock(count, missing);
      }
    }
    ScaleDraws(seed, album_size, count);
    return MarkBlock(count, missing);
  }

  // Marks the `count` draws after `seed` while fewer than half of the
  // pictures are missing, so that most draws find their picture marked: the
  // marks of eight draws are gathered at once and tested in the vector, and
  // only the draws of pictures not yet marked leave it.
  SAMMELBILDER_AVX2 BlockOutcome MarkSparseBlock(uint32_t seed, uint32_t count,
                                                 uint32_t missing,
                                                 uint32_t album_size) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      uint32_t unmarked = 0;
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v)
        unmarked |= Unmarked(group[v]) << (v * kLanes);
      if (unmarked == 0) [[likely]]
        continue;
      alignas(32) uint32_t pictures[kGroup];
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
  // order, once most of the range is marked: the marks of eight hits are
  // gathered and tested at once, and only the hits of unmarked pictures
  // leave the vector. Returns the 0-based index of the hit that made
  // `missing` 0, or `count` if none did.
  SAMMELBILDER_AVX2 uint32_t MarkSparseHits(const uint32_t* states,
                                            uint32_t count, uint32_t album_size,
                                            uint32_t& missing) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    const __m256i lane_numbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (uint32_t i = 0; i < count; i += kLanes) {
      const __m256i valid = _mm256_cmpgt_epi32(
          _mm256_set1_epi32(static_cast<int>(std::min(count - i, kLanes))),
          lane_numbers);
      const __m256i pictures =
          Scale(_mm256_maskload_epi32(reinterpret_cast<const int*>(states + i),
                                      valid),
                album);
      uint32_t unmarked = UnmarkedOf(pictures, valid);
      if (unmarked == 0) continue;
      alignas(32) uint32_t lanes[kLanes];
      _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), pictures);
      for (; unmarked != 0; unmarked &= unmarked - 1) {
        const uint32_t j = std::countr_zero(unmarked);
        // A picture hit twice in the vector is new only the first time.
        if (marks_.Mark(lanes[j]) == 0) continue;
        if (--missing == 0) return i + j;
      }
    }
    return count;
  }

  // Unmarked() for the lanes set in `valid` alone: the marks of the others,
  // which may belong to another thread's range, are not read.
  SAMMELBILDER_AVX2 uint32_t UnmarkedOf(__m256i pictures, __m256i valid) const {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i all = _mm256_set1_epi32(-1);
    __m256i marked;
    if constexpr (kCanSweep) {
      marked = _mm256_and_si256(
          _mm256_mask_i32gather_epi32(
              all, reinterpret_cast<const int*>(marks_.bytes()), pictures,
              valid, 1),
          one);
    } else {
      const __m256i words = _mm256_mask_i32gather_epi32(
          all, reinterpret_cast<const int*>(marks_.words()),
          _mm256_srli_epi32(pictures, 5), valid, 4);
      marked = _mm256_and_si256(
          words, _mm256_sllv_epi32(
                     one, _mm256_and_si256(pictures, _mm256_set1_epi32(31))));
    }
    const __m256i open = _mm256_cmpeq_epi32(marked, _mm256_setzero_si256());
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(open)));
  }

  // Bit j set when the picture of lane j is not marked. Byte marks are
  // gathered as the 32-bit words that start at them (the marks keep room
  // for the last one), bit marks as the 32-bit words that hold them.
  SAMMELBILDER_AVX2 uint32_t Unmarked(__m256i pictures) const {
    const __m256i one = _mm256_set1_epi32(1);
    __m256i marked;
    if constexpr (kCanSweep) {
      marked = _mm256_and_si256(
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(marks_.bytes()),
                                 pictures, 1),
          one);
    } else {
      const __m256i words =
          _mm256_i32gather_epi32(reinterpret_cast<const int*>(marks_.words()),
                                 _mm256_srli_epi32(pictures, 5), 4);
      marked = _mm256_and_si256(
          words, _mm256_sllv_epi32(
                     one, _mm256_and_si256(pictures, _mm256_set1_epi32(31))));
    }
    const __m256i open = _mm256_cmpeq_epi32(marked, _mm256_setzero_si256());
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(open)));
  }

  // Sets the byte marks of the `count` draws after `seed` (whole groups)
  // with stores alone. The pictures go from the vector registers to the
  // stores two at a time, with no round trip through memory.
  SAMMELBILDER_AVX2 void MarkDrawsBlindly(uint32_t seed, uint32_t album_size,
                                          uint32_t count) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    uint8_t* const marks = marks_.bytes();
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      states.Advance();
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const __m128i low = _mm256_castsi256_si128(group[v]);
        const __m128i high = _mm256_extracti128_si256(group[v], 1);
        const uint64_t pairs[4] = {
            static_cast<uint64_t>(_mm_cvtsi128_si64(low)),
            static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
            static_cast<uint64_t>(_mm_cvtsi128_si64(high)),
            static_cast<uint64_t>(_mm_extract_epi64(high, 1))};
        for (uint64_t pair : pairs) {
          marks[static_cast<uint32_t>(pair)] = 1;
          marks[pair >> 32] = 1;
        }
      }
    }
  }

  // The byte marks still 0: the sum of all bytes, 32 at a time, taken from
  // the kept size (padding included, which is marked).
  SAMMELBILDER_AVX2 uint32_t CountUnmarkedBytes(uint32_t album_size) {
    const uint8_t* const bytes = marks_.bytes();
    const size_t size = ByteMarks::PaddedSize(album_size);
    const __m256i zero = _mm256_setzero_si256();
    __m256i sums = zero;
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
      const __m256i chunk =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
      sums = _mm256_add_epi64(sums, _mm256_sad_epu8(chunk, zero));
    }
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    uint64_t marked = lanes[0] + lanes[1] + lanes[2] + lanes[3];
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
  SAMMELBILDER_AVX2 void ScaleDraws(uint32_t seed, uint32_t album_size,
                                    uint32_t count) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < count; i += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      StorePictures(group, pictures_ + i);
      states.Advance();
    }
  }

  // The draws after `seed` up to and including the one that draws the last
  // of the `missing` pictures in few_missing_.
  SAMMELBILDER_AVX2 uint64_t DrawsToFindFew(uint32_t seed, uint32_t album_size,
                                            uint32_t missing) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m256i group[kVectors];
      uint32_t hits = few_missing_.NextHit(states, album, group, drawn);
      alignas(32) uint32_t pictures[kGroup];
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
  alignas(32) uint32_t pictures_[kLargestBlock];
  std::unique_ptr<DrawBlock> stream_ = std::make_unique<DrawBlock>();
};

}  // namespace

std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t album_size,
                                                 uint32_t pack_size,
                                                 MarkLayout layout) {
  if (layout == MarkLayout::kBits)
    return std::make_unique<Avx2Engine<BitMarks>>(album_size, pack_size);
  return std::make_unique<Avx2Engine<ByteMarks>>(album_size, pack_size);
}

}  // namespace sammelbilder

#else  // no AVX2 on this processor family

namespace sammelbilder {

std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t, uint32_t,
                                                 MarkLayout) {
  return nullptr;
}

}  // namespace sammelbilder

#endif
