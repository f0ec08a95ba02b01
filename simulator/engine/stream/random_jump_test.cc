/*
 * Checks the composed affine maps against a loop that takes the generator's steps one by one, so
 * an error in composing or in the bit handling shows as a differing state.
 */
#include "simulator/engine/stream/random_jump.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "simulator/random.h"

namespace sammelbilder {
namespace {

uint32_t StepByStep(uint32_t seed, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) seed = NextRandomSeed(seed);
  return seed;
}

// A count such as 65537 has bits 0 and 16 set, so its jump composes two maps of the table.
TEST(RandomJumpTest, JumpEqualsSteppingOneDrawAtATime) {
  for (uint32_t seed : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu})
    for (uint64_t count : {0, 1, 2, 3, 31, 32, 33, 255, 256, 1000, 65537})
      EXPECT_EQ(JumpAhead(seed, count), StepByStep(seed, count))
          << "seed " << seed << ", count " << count;
}

TEST(RandomJumpTest, StepTableHoldsThePowersOfOneStep) {
  constexpr auto table = StepTable<40>();
  for (uint32_t count = 0; count <= 40; ++count)
    EXPECT_EQ(table[count].Apply(12345), StepByStep(12345, count));
}

// Jumps drop the count's bits above 2^32 because 2^32 steps are the identity.
TEST(RandomJumpTest, TwoToThe32StepsAreTheIdentity) {
  // Each doubling squares the map: 2 steps after the first, 2^32 after the last.
  AffineStep power = kOneStep;
  for (int doubling = 0; doubling < 32; ++doubling) power = power.Then(power);
  EXPECT_EQ(power.multiplier, 1u);
  EXPECT_EQ(power.increment, 0u);
  EXPECT_EQ(JumpAhead(777, (uint64_t{1} << 32) + 5), StepByStep(777, 5));
}

}  // namespace
}  // namespace sammelbilder
