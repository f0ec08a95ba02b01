// The words of the vector engine (vector_engine.h, vector_isa.h) in
// WebAssembly's SIMD128: four lanes, so 16 draws per step. SIMD128 has no
// gather, no compress, no lane-wise shift and no masked load: those words
// go through the four lanes one by one (what a gather does inside anyway),
// and a compress is a byte shuffle from a table of the 16 lane masks.
// Included by wasm_simd128_engine.cc alone, inside its namespace.
#pragma once

struct WasmSimd128 {
  using Vector = v128_t;
  using Mask = v128_t;  // a lane all ones or all zeros
  static constexpr uint32_t kLanes = 4;

  // The policies of AVX2, whose words are the nearest to these; the few
  // missing pictures by their states' high halves, the same subtract and
  // minimum in 16-bit lanes. Marks are never gathered: a "gather" here is
  // four loads, no cheaper than the byte stores it would save.
  static constexpr uint32_t kMostFewMissing = kFewMissing;
  static constexpr uint32_t kMostPicturesByState = 12;
  static constexpr bool kGathersByteMarks = false;
  static constexpr bool kMarksBitsFromRegisters = false;

  static Vector Splat(uint32_t value) { return wasm_u32x4_splat(value); }
  static Vector Splat64(uint64_t value) { return wasm_u64x2_splat(value); }
  static Vector Load(const uint32_t* from) { return wasm_v128_load(from); }
  static Vector LoadUnaligned(const uint32_t* from) {
    return wasm_v128_load(from);
  }
  template <typename Lane>
  static void Store(Lane* to, Vector values) {
    wasm_v128_store(to, values);
  }

  static Vector Step(Vector states, Vector multiplier, Vector increment) {
    return wasm_i32x4_add(wasm_i32x4_mul(states, multiplier), increment);
  }
  // The high halves of the 64-bit products, lanes 0 and 1 from the low
  // product pair, 2 and 3 from the high one.
  static Vector Scale(Vector states, Vector album) {
    const v128_t low = wasm_u64x2_extmul_low_u32x4(states, album);
    const v128_t high = wasm_u64x2_extmul_high_u32x4(states, album);
    return wasm_i32x4_shuffle(low, high, 1, 3, 5, 7);
  }

  static Vector WithoutPictures(Vector masks, Vector pictures) {
    alignas(16) uint32_t p[kLanes];
    wasm_v128_store(p, pictures);
    const v128_t bits =
        wasm_u32x4_make(1u << p[0], 1u << p[1], 1u << p[2], 1u << p[3]);
    return wasm_v128_andnot(masks, bits);
  }
  static void WithoutPictures64(Vector& low, Vector& high, Vector pictures) {
    alignas(16) uint32_t p[kLanes];
    wasm_v128_store(p, pictures);
    const uint64_t one = 1;
    low = wasm_v128_andnot(low, wasm_u64x2_make(one << p[0], one << p[1]));
    high = wasm_v128_andnot(high, wasm_u64x2_make(one << p[2], one << p[3]));
  }
  static void StoreWidened(uint64_t* to, Vector masks) {
    Store(to, wasm_u64x2_extend_low_u32x4(masks));
    Store(to + 2, wasm_u64x2_extend_high_u32x4(masks));
  }

  static Mask AllLanes() { return wasm_i32x4_splat(-1); }
  static Mask FirstLanes(uint32_t count) {
    return wasm_u32x4_gt(Splat(count), wasm_u32x4_make(0, 1, 2, 3));
  }
  static Mask Either(Mask a, Mask b) { return wasm_v128_or(a, b); }
  static Mask Equal(Vector a, Vector b) { return wasm_i32x4_eq(a, b); }
  static bool None(Mask lanes) { return !wasm_v128_any_true(lanes); }
  static uint32_t TopBits(Vector values) { return Bits(values); }
  static uint32_t Bits(Mask lanes) { return wasm_i32x4_bitmask(lanes); }

  static Vector LoadFirst(const uint32_t* from, Mask lanes) {
    const uint32_t bits = Bits(lanes);
    if (bits == 0xF) return Load(from);
    alignas(16) uint32_t values[kLanes] = {};
    for (uint32_t lane = 0; lane < kLanes; ++lane)
      if ((bits >> lane) & 1) values[lane] = from[lane];
    return Load(values);
  }
  // Lanes outside `lanes` read as marked.
  static Mask UnmarkedBytes(const uint8_t* bytes, Vector pictures, Mask lanes) {
    alignas(16) uint32_t p[kLanes];
    wasm_v128_store(p, pictures);
    const uint32_t bits = Bits(lanes);
    alignas(16) uint32_t marks[kLanes];
    for (uint32_t lane = 0; lane < kLanes; ++lane)
      marks[lane] = (bits >> lane) & 1 ? bytes[p[lane]] & 1u : 1u;
    return wasm_i32x4_eq(Load(marks), wasm_i32x4_splat(0));
  }
  static Mask UnmarkedBits(const uint64_t* marks, Vector pictures, Mask lanes) {
    alignas(16) uint32_t p[kLanes];
    wasm_v128_store(p, pictures);
    const uint32_t bits = Bits(lanes);
    alignas(16) uint32_t marked[kLanes];
    for (uint32_t lane = 0; lane < kLanes; ++lane)
      marked[lane] =
          (bits >> lane) & 1
              ? static_cast<uint32_t>(marks[p[lane] / 64] >> (p[lane] % 64)) &
                    1u
              : 1u;
    return wasm_i32x4_eq(Load(marked), wasm_i32x4_splat(0));
  }

  // SIMD128 compares unsigned lanes itself: state - low against the span.
  struct Window {
    Vector low, span;
  };
  static Window MakeWindow(StateWindow window) {
    return {Splat(window.low), Splat(window.span_less_one)};
  }
  static uint32_t WindowLanes(const Window& window, Vector states) {
    const v128_t outside =
        wasm_u32x4_gt(wasm_i32x4_sub(states, window.low), window.span);
    return ~Bits(outside) & 0xF;
  }

  // The high halves of the states of `a` in the even 16-bit lanes, those of
  // `b` in the odd ones.
  // A shift, a mask and an or rather than a shuffle of two registers,
  // which the browsers make of several byte shuffles.
  static Vector HighHalves(Vector a, Vector b) {
    return wasm_v128_or(wasm_u32x4_shr(a, 16),
                        wasm_v128_and(b, wasm_u32x4_splat(0xFFFF0000u)));
  }
  static Vector SplatHalf(uint32_t value) {
    return wasm_u16x8_splat(static_cast<uint16_t>(value));
  }
  static Vector HalvesAbove(Vector halves, Vector low) {
    return wasm_i16x8_sub(halves, low);
  }
  static Vector LeastHalves(Vector a, Vector b) { return wasm_u16x8_min(a, b); }
  using HalfMask = v128_t;  // a 16-bit lane all ones or all zeros
  static HalfMask HalvesAtMost(Vector halves, Vector limit) {
    return wasm_u16x8_le(halves, limit);
  }
  static bool AnyHalf(HalfMask halves) { return wasm_v128_any_true(halves); }
  static uint32_t EvenHalfBits(HalfMask halves) {
    return Bits(wasm_i32x4_shl(halves, 16));
  }
  static uint32_t OddHalfBits(HalfMask halves) { return Bits(halves); }

  // A byte shuffle from the table of the 16 lane masks.
  static void CompressStore(uint32_t* to, Vector values, uint32_t lanes) {
    wasm_v128_store(
        to,
        wasm_i8x16_swizzle(values, wasm_v128_load(kPackedBytes[lanes].data())));
  }

  // A table is one register; the shuffle picks slot picture % 4.
  static constexpr uint32_t kTableSlots = 4;
  using Table = Vector;
  static Table LoadTable(const uint32_t* slots) { return Load(slots); }
  static Mask TableHits(Table table, Vector pictures) {
    const v128_t slot = wasm_v128_and(pictures, Splat(3));
    const v128_t bytes = wasm_i32x4_add(wasm_i32x4_mul(slot, Splat(0x04040404)),
                                        Splat(0x03020100));
    return wasm_i32x4_eq(wasm_i8x16_swizzle(table, bytes), pictures);
  }

  // Two lanes at a time, as 64 bits.
  template <typename Visit>
  static void ForEachLane(Vector values, Visit& visit) {
    const auto low = static_cast<uint64_t>(wasm_i64x2_extract_lane(values, 0));
    const auto high = static_cast<uint64_t>(wasm_i64x2_extract_lane(values, 1));
    visit(static_cast<uint32_t>(low));
    visit(static_cast<uint32_t>(low >> 32));
    visit(static_cast<uint32_t>(high));
    visit(static_cast<uint32_t>(high >> 32));
  }
  // Sums in four 32-bit lanes, widened only at the end: the swept albums'
  // byte marks (at most kSweptAlbumLimit bytes of at most 255) cannot carry
  // them past 32 bits.
  static Vector AddByteSums(Vector sums, const uint8_t* bytes) {
    const v128_t pairs =
        wasm_u16x8_extadd_pairwise_u8x16(wasm_v128_load(bytes));
    return wasm_i32x4_add(sums, wasm_u32x4_extadd_pairwise_u16x8(pairs));
  }
  static uint64_t Sum64(Vector sums) {
    uint64_t sum = 0;
    sum += static_cast<uint32_t>(wasm_i32x4_extract_lane(sums, 0));
    sum += static_cast<uint32_t>(wasm_i32x4_extract_lane(sums, 1));
    sum += static_cast<uint32_t>(wasm_i32x4_extract_lane(sums, 2));
    sum += static_cast<uint32_t>(wasm_i32x4_extract_lane(sums, 3));
    return sum;
  }
  static_assert(uint64_t{kSweptAlbumLimit} * 255 < (uint64_t{1} << 32));

  // For each mask of four lanes, the bytes of the lanes it selects, in
  // order, then the rest (their values are never read).
  static constexpr auto kPackedBytes = [] {
    std::array<std::array<uint8_t, 16>, 16> table{};
    for (uint32_t mask = 0; mask < 16; ++mask) {
      uint32_t packed = 0;
      for (uint32_t lane = 0; lane < 4; ++lane)
        if ((mask >> lane) & 1) {
          for (uint32_t b = 0; b < 4; ++b)
            table[mask][4 * packed + b] = static_cast<uint8_t>(4 * lane + b);
          ++packed;
        }
    }
    return table;
  }();
};
