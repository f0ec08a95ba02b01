// The floor for an engine's speed: makes DRAWS draws from a fresh random
// source, scales each to 0 .. ALBUM-1 and sums the results (so that the
// compiler cannot drop them), with nothing else. It takes the instruction set
// of the path the program would take (SAMMELBILDER_ENGINE, else the widest
// the processor has), so that each path is held against its own floor.
//   floor_program ALBUM DRAWS

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/paths/vector_intrinsics.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"
#ifdef SAMMELBILDER_HAS_X86_VECTORS
#define FLOOR_HAS_AVX2 1
#endif

namespace {

using sammelbilder::JumpAhead;
using sammelbilder::StepsOf;

// Returns the sum of the scaled draws; leaves `seed` after the last draw.
uint32_t SumScalar(uint32_t& seed, uint32_t album, uint64_t draws) {
  uint32_t sum = 0;
  for (uint64_t i = 0; i < draws; ++i) {
    seed = sammelbilder::NextRandomSeed(seed);
    sum += sammelbilder::ScaleSeed(seed, album);
  }
  return sum;
}

#ifdef FLOOR_HAS_AVX2
// Four vectors of eight consecutive states, each lane 32 draws ahead per step.
__attribute__((target("avx2"))) uint32_t SumAvx2(uint32_t& seed, uint32_t album,
                                                 uint64_t draws) {
  constexpr int kGroup = 32;
  const uint64_t groups = draws / kGroup;
  __m256i states[4];
  for (int v = 0; v < 4; ++v) {
    alignas(32) uint32_t lanes[8];
    for (int l = 0; l < 8; ++l) lanes[l] = JumpAhead(seed, v * 8 + l + 1);
    states[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
  }
  const auto step = StepsOf(kGroup);
  const __m256i multiplier =
      _mm256_set1_epi32(static_cast<int>(step.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(step.increment));
  const __m256i album_v = _mm256_set1_epi32(static_cast<int>(album));
  __m256i sums[4];
  for (int v = 0; v < 4; ++v) sums[v] = _mm256_setzero_si256();
  for (uint64_t g = 0; g < groups; ++g) {
    for (int v = 0; v < 4; ++v) {
      const __m256i even = _mm256_mul_epu32(states[v], album_v);
      const __m256i odd =
          _mm256_mul_epu32(_mm256_srli_epi64(states[v], 32), album_v);
      const __m256i scaled =
          _mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0b10101010);
      sums[v] = _mm256_add_epi32(sums[v], scaled);
      states[v] = _mm256_add_epi32(_mm256_mullo_epi32(states[v], multiplier),
                                   increment);
    }
  }
  alignas(32) uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes),
                     _mm256_add_epi32(_mm256_add_epi32(sums[0], sums[1]),
                                      _mm256_add_epi32(sums[2], sums[3])));
  uint32_t sum = 0;
  for (uint32_t lane : lanes) sum += lane;
  seed = JumpAhead(seed, groups * kGroup);
  return sum + SumScalar(seed, album, draws % kGroup);
}

// Eight vectors of sixteen consecutive states, each lane 128 draws ahead per
// step: eight independent multiplies in flight hide their latency.
__attribute__((target("avx512f"))) uint32_t SumAvx512(uint32_t& seed,
                                                      uint32_t album,
                                                      uint64_t draws) {
  constexpr int kVectors = 8;
  constexpr int kGroup = 16 * kVectors;
  const uint64_t groups = draws / kGroup;
  __m512i states[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    alignas(64) uint32_t lanes[16];
    for (int l = 0; l < 16; ++l) lanes[l] = JumpAhead(seed, v * 16 + l + 1);
    states[v] = _mm512_load_si512(lanes);
  }
  const auto step = StepsOf(kGroup);
  const __m512i multiplier =
      _mm512_set1_epi32(static_cast<int>(step.multiplier));
  const __m512i increment = _mm512_set1_epi32(static_cast<int>(step.increment));
  const __m512i album_v = _mm512_set1_epi32(static_cast<int>(album));
  __m512i sums[kVectors];
  for (int v = 0; v < kVectors; ++v) sums[v] = _mm512_setzero_si512();
  for (uint64_t g = 0; g < groups; ++g) {
    for (int v = 0; v < kVectors; ++v) {
      const __m512i even = _mm512_mul_epu32(states[v], album_v);
      const __m512i odd =
          _mm512_mul_epu32(_mm512_srli_epi64(states[v], 32), album_v);
      const __m512i scaled =
          _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(even, 32), odd);
      sums[v] = _mm512_add_epi32(sums[v], scaled);
      states[v] = _mm512_add_epi32(_mm512_mullo_epi32(states[v], multiplier),
                                   increment);
    }
  }
  __m512i total = sums[0];
  for (int v = 1; v < kVectors; ++v) total = _mm512_add_epi32(total, sums[v]);
  seed = JumpAhead(seed, groups * kGroup);
  return static_cast<uint32_t>(_mm512_reduce_add_epi32(total)) +
         SumScalar(seed, album, draws % kGroup);
}
#endif

uint32_t SumOnChosenPath(uint32_t& seed, uint32_t album, uint64_t draws) {
#ifdef FLOOR_HAS_AVX2
  switch (sammelbilder::ChosenPath()) {
    case sammelbilder::EnginePath::kAvx512:
      return SumAvx512(seed, album, draws);
    case sammelbilder::EnginePath::kAvx2:
      return SumAvx2(seed, album, draws);
    case sammelbilder::EnginePath::kPortable:
    case sammelbilder::EnginePath::kWasmSimd128:
      break;
  }
#endif
  return SumScalar(seed, album, draws);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ALBUM DRAWS\n", argv[0]);
    return 2;
  }
  const auto album = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const uint64_t draws = std::strtoull(argv[2], nullptr, 10);
  uint32_t seed = 0;
  const uint32_t sum = SumOnChosenPath(seed, album, draws);
  std::printf("%u %u\n", sum, seed);
}
