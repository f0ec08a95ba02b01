// The stream of draws as a function of its position. A full-period linear
// congruential generator on kBits-bit states visits every state once per
// period, so a stretch of draws depends only on where it starts, modulo the
// period. The program's generator is ProgramStream; tests take one with a
// short period so that whole periods can be walked in a moment. Every
// figure is a template argument, so the program's stream costs what the
// plain generator costs.
#pragma once

#include <cstdint>

#include "simulator/engine/stream/random_jump.h"
#include "simulator/random.h"

namespace sammelbilder {

template <int kBits, uint32_t kMultiplier, uint32_t kIncrement>
struct PeriodStream {
  static_assert(kBits >= 2 && kBits <= 32);
  static_assert(kMultiplier % 4 == 1 && kIncrement % 2 == 1,
                "the generator must have the full period");

  static constexpr int kPeriodBits = kBits;
  static constexpr uint64_t kPeriod = uint64_t{1} << kBits;
  static constexpr uint32_t kMask = static_cast<uint32_t>(kPeriod - 1);
  static constexpr AffineStep kStep{kMultiplier, kIncrement};

  static constexpr uint32_t Next(uint32_t seed) {
    return kStep.Apply(seed) & kMask;
  }

  // The map of `count` steps (only the count modulo the period matters).
  static constexpr AffineStep Steps(uint64_t count) {
    AffineStep result;
    AffineStep power = kStep;
    for (uint64_t rest = count % kPeriod; rest != 0; rest >>= 1) {
      if (rest & 1) result = result.Then(power);
      power = power.Then(power);
    }
    return result;
  }

  static constexpr uint32_t Apply(AffineStep step, uint32_t seed) {
    return step.Apply(seed) & kMask;
  }

  static constexpr uint32_t Jump(uint32_t seed, uint64_t count) {
    return Apply(Steps(count), seed);
  }

  // The picture that the state `seed` draws from an album of `album_size`.
  static constexpr uint32_t Picture(uint32_t seed, uint32_t album_size) {
    return static_cast<uint32_t>((uint64_t{album_size} * seed) >> kBits);
  }
};

using ProgramStream = PeriodStream<32, kRandomMultiplier, kRandomIncrement>;

// Writes the pictures of the `count` draws of the program's stream after the
// state `seed` to `pictures` (aligned to 64 bytes); `count` is a multiple of
// kPictureFillGrain. Each instruction-set path has one.
using PictureFill = void (*)(uint32_t seed, uint32_t album_size,
                             uint32_t* pictures, uint32_t count);
inline constexpr uint32_t kPictureFillGrain = 64;

// Sets bit i % 64 of repeats[i / 64] where pictures[i] is the picture of
// one of the `reach` draws before it, and clears the others, for the
// `count` pictures (aligned to 64 bytes, `count` a multiple of 64); reads
// the `reach` pictures before `pictures` too. `reach` is 1 to
// kMostNearRepeatReach. Each instruction-set path has one.
using NearRepeatFinder = void (*)(const uint32_t* pictures, uint32_t count,
                                  uint32_t reach, uint64_t* repeats);
inline constexpr uint32_t kMostNearRepeatReach = 15;

}  // namespace sammelbilder
