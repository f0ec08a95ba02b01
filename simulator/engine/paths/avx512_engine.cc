// The vector engine for processors with AVX-512 (foundation, byte/word,
// vector length and doubleword/quadword instructions): sixteen lanes, so 64
// draws per step, and lane masks in mask registers. The engine itself is
// vector_engine.h; here are its words in AVX-512 instructions and the policies
// measured for them.

#define SAMMELBILDER_VECTOR_ENGINE MakeAvx512Engine
#define SAMMELBILDER_VECTOR_PICTURES FillAvx512Pictures
#define SAMMELBILDER_VECTOR_NEAR_REPEATS FindAvx512NearRepeats
#include "simulator/engine/paths/vector_isa.h"

#ifdef SAMMELBILDER_HAS_X86_VECTORS

SAMMELBILDER_BEGIN_TARGET(SAMMELBILDER_AVX512_FEATURES)

namespace sammelbilder {
namespace {

struct Avx512 {
  using Vector = __m512i;
  using Mask = __mmask16;
  static constexpr uint32_t kLanes = 16;

  // Measured on AMD EPYC (AVX-512 with full-width units), one core
  // (taskset), user + system time, medians of alternating runs beside the
  // other settings.
  //
  // Up to 64 missing pictures (in albums of 65536 or more) are looked up
  // in the tables, two registers of 32 slots each, where a hit in a group
  // of 64 draws stays rare: engine_program 1000000 5 20, 5000000 1 4 and
  // 300000 5 60 (5 runs each) 2 to 3 % slower with up to 32, 4 to 7 % with
  // up to 16 or 12.
  static constexpr uint32_t kMostFewMissing = 64;
  // The last missing pictures, up to this many, are found by the high
  // halves of their states as on AVX2 (32 halves to a register, so a
  // subtract and a minimum a picture per 32 draws) rather than in the
  // tables: sammelbilder 640 5 1000000 (9 runs each) 0.96 s with the last 4
  // or 6, 0.97 with 3, 1.01 with none, 1.02 with 8 and 1.03 with all 12;
  // in albums of 100000 and 1000000 the same within 1 % from 0 to 16.
  static constexpr uint32_t kMostPicturesByState = 6;
  // Byte marks are not gathered: the blind stores, swept or not, are faster
  // to the last few missing pictures. Gathered once most are set,
  // sammelbilder 640 5 1000000 took 7 % longer (7 runs each),
  // engine_program 8000 5 20000 17 %, 100000 5 2000 25 % and 200000 5 100
  // 14 % (5 runs each).
  static constexpr bool kGathersByteMarks = false;
  // Bits are marked straight from the registers while too few draws are
  // left to complete the album, rather than from a stored block:
  // engine_program 1000000 5 20, 5000000 1 4 and 300000 5 60 1 to 3 %
  // faster so (5 runs each).
  static constexpr bool kMarksBitsFromRegisters = true;

  static Vector Splat(uint32_t value) {
    return _mm512_set1_epi32(static_cast<int>(value));
  }
  static Vector Splat64(uint64_t value) {
    return _mm512_set1_epi64(static_cast<long long>(value));
  }
  static Vector Load(const uint32_t* from) { return _mm512_load_si512(from); }
  static Vector LoadUnaligned(const uint32_t* from) {
    return _mm512_loadu_si512(from);
  }
  template <typename Lane>
  static void Store(Lane* to, Vector values) {
    _mm512_store_si512(to, values);
  }

  static Vector Step(Vector states, Vector multiplier, Vector increment) {
    return _mm512_add_epi32(_mm512_mullo_epi32(states, multiplier), increment);
  }
  // The odd lanes' products blended over the even lanes' shifted down.
  static Vector Scale(Vector states, Vector album) {
    const __m512i low_products = _mm512_mul_epu32(states, album);
    const __m512i high_products =
        _mm512_mul_epu32(_mm512_srli_epi64(states, 32), album);
    return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(low_products, 32),
                                   high_products);
  }

  // Masks of the pictures not drawn, as on AVX2: the lower and upper eight
  // lanes widened for 64-bit masks.
  static Vector WithoutPictures(Vector masks, Vector pictures) {
    return _mm512_andnot_si512(_mm512_sllv_epi32(Splat(1), pictures), masks);
  }
  static void WithoutPictures64(Vector& low, Vector& high, Vector pictures) {
    const __m512i one = _mm512_set1_epi64(1);
    const __m512i lower_lanes =
        _mm512_cvtepu32_epi64(_mm512_castsi512_si256(pictures));
    const __m512i upper_lanes =
        _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(pictures, 1));
    low = _mm512_andnot_si512(_mm512_sllv_epi64(one, lower_lanes), low);
    high = _mm512_andnot_si512(_mm512_sllv_epi64(one, upper_lanes), high);
  }
  static void StoreWidened(uint64_t* to, Vector masks) {
    _mm512_store_si512(to,
                       _mm512_cvtepu32_epi64(_mm512_castsi512_si256(masks)));
    _mm512_store_si512(
        to + 8, _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(masks, 1)));
  }

  static constexpr Mask AllLanes() { return 0xFFFF; }
  static Mask FirstLanes(uint32_t count) {
    return static_cast<Mask>((1u << count) - 1);
  }
  static Mask Either(Mask a, Mask b) { return a | b; }
  static Mask Equal(Vector a, Vector b) {
    return _mm512_cmpeq_epi32_mask(a, b);
  }
  static bool None(Mask lanes) { return lanes == 0; }
  static uint32_t Bits(Mask lanes) { return lanes; }
  // The sign of each lane, as a compare: a move of the signs to a mask
  // (AVX-512 DQ) took the same time (engine_program 2 1 400000000, 7 runs).
  static uint32_t TopBits(Vector values) {
    return _mm512_cmplt_epi32_mask(values, _mm512_setzero_si512());
  }

  static Vector LoadFirst(const uint32_t* from, Mask lanes) {
    return _mm512_maskz_loadu_epi32(lanes, from);
  }
  // Marks gathered as in the AVX2 path, and tested into a mask register;
  // lanes outside `lanes` read as marked.
  static Mask UnmarkedBytes(const uint8_t* bytes, Vector pictures, Mask lanes) {
    const __m512i all = _mm512_set1_epi32(-1);
    return _mm512_testn_epi32_mask(
        _mm512_mask_i32gather_epi32(all, lanes, pictures, bytes, 1), Splat(1));
  }
  static Mask UnmarkedBits(const uint64_t* marks, Vector pictures, Mask lanes) {
    const __m512i all = _mm512_set1_epi32(-1);
    const __m512i words = _mm512_mask_i32gather_epi32(
        all, lanes, _mm512_srli_epi32(pictures, 5), marks, 4);
    return _mm512_testn_epi32_mask(
        words,
        _mm512_sllv_epi32(Splat(1), _mm512_and_si512(pictures, Splat(31))));
  }

  // An unsigned compare into a mask register.
  struct Window {
    Vector low, span;
  };
  static Window MakeWindow(StateWindow window) {
    return {Splat(window.low), Splat(window.span_less_one)};
  }
  static uint32_t WindowLanes(const Window& window, Vector states) {
    return _mm512_cmple_epu32_mask(_mm512_sub_epi32(states, window.low),
                                   window.span);
  }
  // The high halves of the states, as on AVX2, in 32 lanes of 16 bits,
  // and their compares into 32-bit mask registers; the even and odd lanes'
  // bits of such a mask are parted by a bit extract.
  static Vector HighHalves(Vector a, Vector b) {
    return _mm512_mask_blend_epi16(0xAAAAAAAA, _mm512_srli_epi32(a, 16), b);
  }
  static Vector SplatHalf(uint32_t value) {
    return _mm512_set1_epi16(static_cast<short>(value));
  }
  static Vector HalvesAbove(Vector halves, Vector low) {
    return _mm512_sub_epi16(halves, low);
  }
  static Vector LeastHalves(Vector a, Vector b) {
    return _mm512_min_epu16(a, b);
  }
  using HalfMask = __mmask32;
  static HalfMask HalvesAtMost(Vector halves, Vector limit) {
    return _mm512_cmple_epu16_mask(halves, limit);
  }
  static bool AnyHalf(HalfMask halves) { return halves != 0; }
  static uint32_t EvenHalfBits(HalfMask halves) {
    return _pext_u32(halves, 0x55555555);
  }
  static uint32_t OddHalfBits(HalfMask halves) {
    return _pext_u32(halves, 0xAAAAAAAA);
  }

  // A full store of the packed vector: faster than a masked one, and the
  // buffer has room for the lanes beyond the packed ones.
  static void CompressStore(uint32_t* to, Vector values, uint32_t lanes) {
    _mm512_storeu_si512(
        to, _mm512_maskz_compress_epi32(static_cast<Mask>(lanes), values));
  }

  // A table is two registers; the two-register permute picks slot
  // picture % 32.
  static constexpr uint32_t kTableSlots = 32;
  struct Table {
    Vector low, high;
  };
  static Table LoadTable(const uint32_t* slots) {
    return {Load(slots), Load(slots + kLanes)};
  }
  static Mask TableHits(const Table& table, Vector pictures) {
    return _mm512_cmpeq_epi32_mask(
        _mm512_permutex2var_epi32(table.low, pictures, table.high), pictures);
  }

  // Two lanes at a time through a general register, a quarter at a time:
  // storing the vector and reading the lanes back made sammelbilder 640 5
  // 1000000 4 % slower (7 runs each), as the loads wait for the store.
  template <typename Visit>
  static void ForEachLane(Vector values, Visit& visit) {
    const __m128i quarters[4] = {_mm512_extracti32x4_epi32(values, 0),
                                 _mm512_extracti32x4_epi32(values, 1),
                                 _mm512_extracti32x4_epi32(values, 2),
                                 _mm512_extracti32x4_epi32(values, 3)};
    for (const __m128i quarter : quarters) {
      const uint64_t pairs[2] = {
          static_cast<uint64_t>(_mm_cvtsi128_si64(quarter)),
          static_cast<uint64_t>(_mm_extract_epi64(quarter, 1))};
      for (const uint64_t pair : pairs) {
        visit(static_cast<uint32_t>(pair));
        visit(static_cast<uint32_t>(pair >> 32));
      }
    }
  }
  static Vector AddByteSums(Vector sums, const uint8_t* bytes) {
    return _mm512_add_epi64(sums, _mm512_sad_epu8(_mm512_loadu_si512(bytes),
                                                  _mm512_setzero_si512()));
  }
  static uint64_t Sum64(Vector sums) {
    return static_cast<uint64_t>(_mm512_reduce_add_epi64(sums));
  }
};

using Isa = Avx512;

}  // namespace
}  // namespace sammelbilder

#include "simulator/engine/paths/vector_engine.h"

SAMMELBILDER_END_TARGET

SAMMELBILDER_DEFINE_VECTOR_ENGINE()

#endif
