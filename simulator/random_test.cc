/*
 * Pins the generator to a fixed sequence of states and scaled draws, and checks that a draw costs
 * one step of the state whatever count it is scaled to.
 */
#include "simulator/random.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

TEST(RandomSourceTest, FollowsTheFixedSequence) {
  struct Draw {
    uint32_t seed;
    uint32_t below[5];  // for n = 2, 6, 10, 100, 1000
  } draws[] = {
      {1, {0, 0, 0, 0, 0}},
      {134775814, {0, 0, 0, 3, 31}},
      {3698175007, {1, 5, 8, 86, 861}},
      {870078620, {0, 1, 2, 20, 202}},
      {1172187917, {0, 1, 2, 27, 272}},
      {2884733762, {1, 4, 6, 67, 671}},
      {1368768587, {0, 1, 3, 31, 318}},
      {694906232, {0, 0, 1, 16, 161}},
      {1598751577, {0, 2, 3, 37, 372}},
      {1828254910, {0, 2, 4, 42, 425}},
  };
  const uint32_t counts[] = {2, 6, 10, 100, 1000};
  // A new source for each count starts at state 0 again, so the five columns are scaled from the
  // same ten states.
  for (size_t k = 0; k < 5; ++k) {
    RandomSource random;
    for (const Draw& draw : draws) {
      EXPECT_EQ(random.RandomBelow(counts[k]), draw.below[k]);
      EXPECT_EQ(random.seed(), draw.seed);
    }
  }
}

TEST(RandomSourceTest, EveryCallAdvancesOnceWhateverTheCount) {
  RandomSource random;
  EXPECT_EQ(random.RandomBelow(0), 0u);
  EXPECT_EQ(random.RandomBelow(1), 0u);
  EXPECT_EQ(random.seed(), 134775814u);
  for (uint32_t n : {1u, 7u, 4294967295u}) {
    for (int i = 0; i < 1000; ++i) EXPECT_LT(random.RandomBelow(n), n);
  }
  // The largest product, (2^32 - 1)^2 = 2^64 - 2^33 + 1, still fits 64 bits, and its upper half is
  // 2^32 - 2, one below the largest n.
  EXPECT_EQ(ScaleSeed(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFEu);
}

}  // namespace
}  // namespace sammelbilder
