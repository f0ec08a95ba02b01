// The engine for processors with AVX2. It computes 32 consecutive states at
// a time (four vectors of eight lanes, each lane 32 draws ahead per step) and
// walks a run in two phases:
//  - while many pictures are missing, nearly every draw matters, so the draws
//    are scaled in vectors and marked one by one;
//  - when only a few are missing, a draw rarely matters, so each vector of
//    draws is compared against the missing pictures held in registers, and
//    the marks are touched only for a group of draws that holds a hit.
// Only the draw that completes the album is located exactly; the packs are
// settled at the end of the run (run_end.h).

#include <memory>

#include "simulator/engine_paths.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)

#include <immintrin.h>

#include <algorithm>
#include <array>

#include "simulator/picture_marks.h"
#include "simulator/random_jump.h"
#include "simulator/run_end.h"

#define SAMMELBILDER_AVX2 __attribute__((target("avx2")))
// The four vectors of a group must live in registers, not in a stack array.
#define SAMMELBILDER_UNROLL_VECTORS _Pragma("GCC unroll 4")

namespace sammelbilder {
namespace {

constexpr uint32_t kLanes = 8;
constexpr uint32_t kVectors = 4;
constexpr uint32_t kGroup = kLanes * kVectors;  // draws per step
constexpr uint32_t kMarkingBlock = 256;         // draws scaled before marking
constexpr auto kSteps = StepTable<kMarkingBlock>();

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

 private:
  __m256i states_[kVectors];
};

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

  template <typename Marks>
  void DropMarked(const Marks& marks) {
    count_ = static_cast<uint32_t>(
        std::remove_if(pictures_, pictures_ + count_,
                       [&](uint32_t p) { return marks.IsMarked(p); }) -
        pictures_);
    Lay();
  }

  SAMMELBILDER_AVX2 bool AnyHit(const __m256i draws[kVectors]) const {
    __m256i hits[kVectors];
    SAMMELBILDER_UNROLL_VECTORS
    for (uint32_t v = 0; v < kVectors; ++v) hits[v] = _mm256_setzero_si256();
    for (uint32_t t = 0; t < table_count_; ++t) {
      const __m256i table =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(tables_[t]));
      SAMMELBILDER_UNROLL_VECTORS
      for (uint32_t v = 0; v < kVectors; ++v) {
        const __m256i looked_up = _mm256_permutevar8x32_epi32(table, draws[v]);
        hits[v] =
            _mm256_or_si256(hits[v], _mm256_cmpeq_epi32(looked_up, draws[v]));
      }
    }
    const __m256i any = _mm256_or_si256(_mm256_or_si256(hits[0], hits[1]),
                                        _mm256_or_si256(hits[2], hits[3]));
    return !_mm256_testz_si256(any, any);
  }

 private:
  static constexpr uint32_t kNoPicture = 0xFFFFFFFF;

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
  }

  uint32_t pictures_[kCapacity];
  uint32_t count_ = 0;
  alignas(32) uint32_t tables_[kCapacity][kLanes];
  uint32_t table_count_ = 0;
};

// Below this many missing pictures the register lookup is cheaper than
// marking every draw.
uint32_t FewMissingThreshold(uint32_t album_size) {
  return album_size <= (uint32_t{1} << 16) ? 16 : 32;
}

template <typename Marks>
class Avx2Engine final : public CollectionEngine {
 public:
  explicit Avx2Engine(uint32_t album_size) : marks_(album_size) {}

  PackStatistics Simulate(RandomSource& random, uint32_t album_size,
                          uint32_t pack_size, uint32_t run_count) override {
    return SimulateRunByRun(random, pack_size, run_count, [&](uint32_t seed) {
      return DrawsToComplete(seed, album_size);
    });
  }

 private:
  SAMMELBILDER_AVX2 uint64_t DrawsToComplete(uint32_t seed,
                                             uint32_t album_size) {
    marks_.Clear(album_size);
    uint32_t missing = album_size;
    uint64_t drawn = 0;
    const uint32_t few = FewMissingThreshold(album_size);
    while (missing > few) {
      alignas(32) uint32_t pictures[kMarkingBlock];
      ScaleBlock(seed, album_size, pictures);
      seed = kSteps[kMarkingBlock].Apply(seed);
      if (missing > kMarkingBlock) {
        // This block cannot complete the album, so only the count is kept.
        missing -= marks_.MarkAll(pictures, kMarkingBlock);
      } else {
        for (uint32_t i = 0; i < kMarkingBlock; ++i) {
          missing -= marks_.Mark(pictures[i]);
          if (missing == 0) return drawn + i + 1;
        }
      }
      drawn += kMarkingBlock;
    }
    few_missing_.Collect(marks_, album_size);
    return drawn + DrawsToFindFew(seed, album_size, missing);
  }

  // The pictures of the kMarkingBlock draws after `seed`.
  SAMMELBILDER_AVX2 static void ScaleBlock(uint32_t seed, uint32_t album_size,
                                           uint32_t* pictures) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint32_t i = 0; i < kMarkingBlock; i += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      StorePictures(group, pictures + i);
      states.Advance();
    }
  }

  // The draws after `seed` until the `missing` pictures in few_missing_ have
  // all been drawn, up to and including the last of them.
  SAMMELBILDER_AVX2 uint64_t DrawsToFindFew(uint32_t seed, uint32_t album_size,
                                            uint32_t missing) {
    const __m256i album = _mm256_set1_epi32(static_cast<int>(album_size));
    StateGroup states(seed);
    for (uint64_t drawn = 0;; drawn += kGroup) {
      __m256i group[kVectors];
      states.Pictures(album, group);
      if (few_missing_.AnyHit(group)) {
        alignas(32) uint32_t pictures[kGroup];
        StorePictures(group, pictures);
        for (uint32_t i = 0; i < kGroup; ++i) {
          missing -= marks_.Mark(pictures[i]);
          if (missing == 0) return drawn + i + 1;
        }
        few_missing_.DropMarked(marks_);
      }
      states.Advance();
    }
  }

  Marks marks_;
  FewMissing few_missing_;
};

}  // namespace

std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t album_size,
                                                 MarkLayout layout) {
  if (layout == MarkLayout::kBits)
    return std::make_unique<Avx2Engine<BitMarks>>(album_size);
  return std::make_unique<Avx2Engine<ByteMarks>>(album_size);
}

}  // namespace sammelbilder

#else  // no AVX2 on this processor family

namespace sammelbilder {

std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t, MarkLayout) {
  return nullptr;
}

}  // namespace sammelbilder

#endif
