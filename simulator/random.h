// The program's only source of chance: a linear congruential generator with
// a 32-bit state that starts at 0 in every process, so the same inputs always
// give the same report.
#pragma once

#include <cstdint>

namespace sammelbilder {

inline constexpr uint32_t kRandomMultiplier = 134775813;  // 0x08088405
inline constexpr uint32_t kRandomIncrement = 1;

// The state that follows `seed`.
constexpr uint32_t NextRandomSeed(uint32_t seed) {
  return seed * kRandomMultiplier + kRandomIncrement;
}

// Scales a state to 0 .. n-1: the upper half of the 64-bit product. No
// division and no rejection, so n = 0 gives 0.
constexpr uint32_t ScaleSeed(uint32_t seed, uint32_t n) {
  return static_cast<uint32_t>((static_cast<uint64_t>(n) * seed) >> 32);
}

class RandomSource {
 public:
  // Advances the state once and scales the new state to 0 .. n-1.
  uint32_t RandomBelow(uint32_t n) {
    seed_ = NextRandomSeed(seed_);
    return ScaleSeed(seed_, n);
  }

  uint32_t seed() const { return seed_; }
  void set_seed(uint32_t seed) { seed_ = seed; }

 private:
  uint32_t seed_ = 0;
};

}  // namespace sammelbilder
