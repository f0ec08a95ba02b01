// The vector engine for processors with AVX2: eight lanes, so 32 draws per
// step. The engine itself is vector_engine.h; here are its words in AVX2
// instructions and the policies measured for them.

#define SAMMELBILDER_VECTOR_ENGINE MakeAvx2Engine
#define SAMMELBILDER_VECTOR_PICTURES FillAvx2Pictures
#define SAMMELBILDER_VECTOR_NEAR_REPEATS FindAvx2NearRepeats
#include "simulator/engine/paths/vector_isa.h"

#ifdef SAMMELBILDER_HAS_X86_VECTORS

// The region also takes the bit instructions that every processor with
// AVX2 known has (the path's record in engine_paths.cc asks for them too): the
// engine's scalar loops, the small-album stream above all, use them.
SAMMELBILDER_BEGIN_TARGET(SAMMELBILDER_AVX2_FEATURES)

namespace sammelbilder {
namespace {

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

struct Avx2 {
  using Vector = __m256i;
  using Mask = __m256i;  // a lane all ones or all zeros
  static constexpr uint32_t kLanes = 8;

  // The few missing pictures looked up in tables of eight slots, one
  // permute each per vector of draws: measured on AMD EPYC (engine_program
  // 640 5 50000, one core), 4 to 12 alike within the noise, 20 slower by
  // 10 to 20 %, 32 by half.
  static constexpr uint32_t kMostFewMissing = kFewMissing;
  // The last missing pictures, up to this many (so here all of the few),
  // are found by the high halves of their states (a subtract and an
  // unsigned minimum a picture per sixteen draws) rather than in the tables
  // (a scale and a permute per vector of eight). Measured on AMD EPYC, one
  // core, user + system time, alternating with the last three by states and
  // the rest in tables: sammelbilder 640 5 1000000 about 5 % faster (20
  // pairs, median of the pairs' ratios 0.93); 8 by states and 9 to 12 in
  // tables the same within the noise; 16 few missing, all by states, about
  // 13 % slower (engine_program 640 5 300000, 10 pairs).
  static constexpr uint32_t kMostPicturesByState = 12;
  // Byte marks are not gathered: a gather of eight lanes costs about 16
  // cycles on AMD EPYC (0.84 ns a draw from the first-level cache, against
  // 0.25 for making and scaling the draw), no less than the blind store and
  // its share of the sweep; the two were not timed against each other.
  static constexpr bool kGathersByteMarks = false;
  // Bits are marked from a stored block of pictures, as this path always
  // did; not timed against marking from the registers.
  static constexpr bool kMarksBitsFromRegisters = false;

  static Vector Splat(uint32_t value) {
    return _mm256_set1_epi32(static_cast<int>(value));
  }
  static Vector Splat64(uint64_t value) {
    return _mm256_set1_epi64x(static_cast<long long>(value));
  }
  static Vector Load(const uint32_t* from) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
  }
  static Vector LoadUnaligned(const uint32_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  template <typename Lane>
  static void Store(Lane* to, Vector values) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), values);
  }

  static Vector Step(Vector states, Vector multiplier, Vector increment) {
    return _mm256_add_epi32(_mm256_mullo_epi32(states, multiplier), increment);
  }
  // The even lanes' products come shifted down, the odd lanes' in place.
  static Vector Scale(Vector states, Vector album) {
    const __m256i even = _mm256_mul_epu32(states, album);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(states, 32), album);
    return _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
  }

  // Masks of the pictures not drawn: each lane's picture taken out of the
  // lane's 32-bit mask, or of the 64-bit masks of the lower and upper four
  // lanes; 32-bit masks stored as 64-bit words.
  static Vector WithoutPictures(Vector masks, Vector pictures) {
    return _mm256_andnot_si256(_mm256_sllv_epi32(Splat(1), pictures), masks);
  }
  static void WithoutPictures64(Vector& low, Vector& high, Vector pictures) {
    const __m256i one = _mm256_set1_epi64x(1);
    const __m128i upper = _mm256_extracti128_si256(pictures, 1);
    low = _mm256_andnot_si256(
        _mm256_sllv_epi64(
            one, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(pictures))),
        low);
    high = _mm256_andnot_si256(
        _mm256_sllv_epi64(one, _mm256_cvtepu32_epi64(upper)), high);
  }
  static void StoreWidened(uint64_t* to, Vector masks) {
    Store(to, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(masks)));
    Store(to + 4, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(masks, 1)));
  }

  static Mask AllLanes() { return _mm256_set1_epi32(-1); }
  static Mask FirstLanes(uint32_t count) {
    return _mm256_cmpgt_epi32(Splat(count),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static Mask Either(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Mask Equal(Vector a, Vector b) { return _mm256_cmpeq_epi32(a, b); }
  static bool None(Mask lanes) { return _mm256_testz_si256(lanes, lanes); }
  static uint32_t TopBits(Vector values) { return Bits(values); }
  static uint32_t Bits(Mask lanes) {
    return static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(lanes)));
  }

  static Vector LoadFirst(const uint32_t* from, Mask lanes) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(from), lanes);
  }
  // Byte marks are gathered as the 32-bit words that start at them (the
  // marks keep room for the last one), bit marks as the 32-bit words that
  // hold them; lanes outside `lanes` read as marked.
  static Mask UnmarkedBytes(const uint8_t* bytes, Vector pictures, Mask lanes) {
    const __m256i words = _mm256_mask_i32gather_epi32(
        AllLanes(), reinterpret_cast<const int*>(bytes), pictures, lanes, 1);
    return _mm256_cmpeq_epi32(_mm256_and_si256(words, Splat(1)),
                              _mm256_setzero_si256());
  }
  static Mask UnmarkedBits(const uint64_t* marks, Vector pictures, Mask lanes) {
    const __m256i words = _mm256_mask_i32gather_epi32(
        AllLanes(), reinterpret_cast<const int*>(marks),
        _mm256_srli_epi32(pictures, 5), lanes, 4);
    const __m256i bits =
        _mm256_sllv_epi32(Splat(1), _mm256_and_si256(pictures, Splat(31)));
    return _mm256_cmpeq_epi32(_mm256_and_si256(words, bits),
                              _mm256_setzero_si256());
  }

  // An unsigned compare of state - low with the span, made signed by
  // moving both by 2^31.
  struct Window {
    Vector low, span;
  };
  static Window MakeWindow(StateWindow window) {
    return {Splat(window.low + 0x80000000u),
            Splat(window.span_less_one ^ 0x80000000u)};
  }
  static uint32_t WindowLanes(const Window& window, Vector states) {
    const __m256i outside =
        _mm256_cmpgt_epi32(_mm256_sub_epi32(states, window.low), window.span);
    return ~Bits(outside) & 0xFF;
  }
  // The high halves of the states of `a` in the even 16-bit lanes, those of
  // `b` in the odd ones; the lanes of those halves that lie at most `limit`
  // above `low` (wrapping at 2^16), as 16-bit masks; the draws of `a` and
  // of `b` that such a mask holds.
  static Vector HighHalves(Vector a, Vector b) {
    return _mm256_blend_epi16(_mm256_srli_epi32(a, 16), b, 0b10101010);
  }
  static Vector SplatHalf(uint32_t value) {
    return _mm256_set1_epi16(static_cast<short>(value));
  }
  static Vector HalvesAbove(Vector halves, Vector low) {
    return _mm256_sub_epi16(halves, low);
  }
  static Vector LeastHalves(Vector a, Vector b) {
    return _mm256_min_epu16(a, b);
  }
  using HalfMask = __m256i;  // a 16-bit lane all ones or all zeros
  static HalfMask HalvesAtMost(Vector halves, Vector limit) {
    return _mm256_cmpeq_epi16(_mm256_min_epu16(halves, limit), halves);
  }
  static bool AnyHalf(HalfMask halves) { return !None(halves); }
  static uint32_t EvenHalfBits(HalfMask halves) {
    return Bits(_mm256_slli_epi32(halves, 16));
  }
  static uint32_t OddHalfBits(HalfMask halves) { return Bits(halves); }

  // A permute from the table of the 256 lane masks.
  static void CompressStore(uint32_t* to, Vector values, uint32_t lanes) {
    const __m256i order = _mm256_cvtepu8_epi32(
        _mm_cvtsi64_si128(static_cast<long long>(kPackedLanes[lanes])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_permutevar8x32_epi32(values, order));
  }

  // A table is one register; the permute picks slot picture % 8.
  static constexpr uint32_t kTableSlots = 8;
  using Table = Vector;
  static Table LoadTable(const uint32_t* slots) { return Load(slots); }
  static Mask TableHits(Table table, Vector pictures) {
    return _mm256_cmpeq_epi32(_mm256_permutevar8x32_epi32(table, pictures),
                              pictures);
  }

  // Two lanes at a time through a general register.
  template <typename Visit>
  static void ForEachLane(Vector values, Visit& visit) {
    for (const __m128i half : {_mm256_castsi256_si128(values),
                               _mm256_extracti128_si256(values, 1)}) {
      for (const uint64_t pair :
           {static_cast<uint64_t>(_mm_cvtsi128_si64(half)),
            static_cast<uint64_t>(_mm_extract_epi64(half, 1))}) {
        visit(static_cast<uint32_t>(pair));
        visit(static_cast<uint32_t>(pair >> 32));
      }
    }
  }
  static Vector AddByteSums(Vector sums, const uint8_t* bytes) {
    const __m256i chunk =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    return _mm256_add_epi64(sums,
                            _mm256_sad_epu8(chunk, _mm256_setzero_si256()));
  }
  static uint64_t Sum64(Vector sums) {
    const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                       _mm256_extracti128_si256(sums, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(both)) +
           static_cast<uint64_t>(_mm_extract_epi64(both, 1));
  }
};

using Isa = Avx2;

}  // namespace
}  // namespace sammelbilder

#include "simulator/engine/paths/vector_engine.h"

SAMMELBILDER_END_TARGET

SAMMELBILDER_DEFINE_VECTOR_ENGINE()

#endif
