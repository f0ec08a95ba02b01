// Jumping the random source ahead without making the draws in between. One
// step of the generator is the affine map s -> a*s + c (mod 2^32), and affine
// maps compose into affine maps, so k steps are one map that squaring builds
// in O(log k).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "simulator/random.h"

namespace sammelbilder {

// The map s -> multiplier * s + increment on 32-bit states.
struct AffineStep {
  uint32_t multiplier = 1;
  uint32_t increment = 0;

  constexpr uint32_t Apply(uint32_t seed) const {
    return multiplier * seed + increment;
  }

  // This map followed by `next`.
  constexpr AffineStep Then(AffineStep next) const {
    return {next.multiplier * multiplier,
            next.multiplier * increment + next.increment};
  }
};

inline constexpr AffineStep kOneStep{kRandomMultiplier, kRandomIncrement};

// The maps of 2^i steps for i = 0 .. 31.
inline constexpr auto kPowerOfTwoSteps = [] {
  std::array<AffineStep, 32> powers{};
  powers[0] = kOneStep;
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1].Then(powers[i - 1]);
  return powers;
}();

// The map of `count` steps. The generator has the full period 2^32 (odd
// increment, multiplier = 1 mod 4), so only the low 32 bits of the count
// matter.
constexpr AffineStep StepsOf(uint64_t count) {
  AffineStep result;
  for (uint32_t rest = static_cast<uint32_t>(count); rest != 0;
       rest &= rest - 1)
    result = result.Then(kPowerOfTwoSteps[std::countr_zero(rest)]);
  return result;
}

// Packs after which the pack-boundary states repeat (a lap): the draws of
// a lap are a multiple of the generator's period 2^32 and of the pack size.
constexpr uint64_t LapPacks(uint32_t pack_size) {
  return uint64_t{1} << (32 - std::countr_zero(pack_size));
}

// The state `count` draws after `seed`.
constexpr uint32_t JumpAhead(uint32_t seed, uint64_t count) {
  return StepsOf(count).Apply(seed);
}

// The maps of 0 to N steps, for jumps of a few draws inside a block.
template <std::size_t N>
constexpr std::array<AffineStep, N + 1> StepTable() {
  std::array<AffineStep, N + 1> table{};
  for (std::size_t i = 1; i <= N; ++i) table[i] = table[i - 1].Then(kOneStep);
  return table;
}

}  // namespace sammelbilder
