#include "simulator/engine/kernel/state_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "simulator/random.h"

namespace sammelbilder {
namespace {

bool InRange(uint32_t seed, uint32_t album_size, PictureRange range) {
  const uint32_t picture = ScaleSeed(seed, album_size);
  return picture >= range.first && picture < range.last;
}

// The window holds a state exactly when its picture lies in the range: at
// both edges of the window (where an off-by-one would show), around 0 and
// 2^32 - 1, and at random states.
void ExpectWindowMatchesPictures(uint32_t album_size, PictureRange range,
                                 std::mt19937& generator) {
  const StateWindow window = StatesOfRange(album_size, range);
  const uint32_t end = window.low + window.span_less_one + 1;  // may wrap to 0
  std::vector<uint32_t> probes = {0, 1, 0xFFFFFFFE, 0xFFFFFFFF};
  for (uint32_t edge : {window.low, end})
    for (uint32_t offset = 0; offset < 6; ++offset) {
      probes.push_back(edge + offset);
      probes.push_back(edge - offset - 1);
    }
  std::uniform_int_distribution<uint32_t> any_seed;
  for (int i = 0; i < 64; ++i) probes.push_back(any_seed(generator));
  for (uint32_t seed : probes) {
    ASSERT_EQ(window.Holds(seed), InRange(seed, album_size, range))
        << "album " << album_size << ", range " << range.first << ".."
        << range.last << ", state " << seed;
  }
}

TEST(StateWindowTest, HoldsExactlyTheStatesOfTheRange) {
  std::mt19937 generator(77);
  const uint32_t albums[] = {
      1,       2,         3,         7,         64,
      65,      640,       1000003,   1u << 23,  (1u << 23) + 1,
      5000000, 536870909, 536870912, 0xFFFFFFFF};
  for (uint32_t album_size : albums) {
    std::uniform_int_distribution<uint32_t> any_picture(0, album_size - 1);
    std::vector<PictureRange> ranges = {
        {0, album_size}, {0, 1}, {album_size - 1, album_size}};
    for (int i = 0; i < 50; ++i) {
      const uint32_t first = any_picture(generator);
      std::uniform_int_distribution<uint32_t> any_width(1, album_size - first);
      ranges.push_back({first, first + any_width(generator)});
    }
    for (PictureRange range : ranges) {
      ExpectWindowMatchesPictures(album_size, range, generator);
      if (HasFailure()) return;
    }
  }
}

// The windows of adjacent ranges meet without a gap, and the windows of a
// split album cover all 2^32 states once.
TEST(StateWindowTest, AdjacentWindowsTileAllStates) {
  for (uint32_t album_size : {7u, 640u, 536870909u}) {
    const uint32_t cuts[] = {0, 1, album_size / 3 + 1, album_size / 2 + 2,
                             album_size};
    uint64_t covered = 0;
    for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
      const StateWindow window =
          StatesOfRange(album_size, {cuts[i], cuts[i + 1]});
      EXPECT_EQ(window.low, static_cast<uint32_t>(covered))
          << "album " << album_size << ", range " << i;
      covered += uint64_t{window.span_less_one} + 1;
    }
    EXPECT_EQ(covered, uint64_t{1} << 32) << "album " << album_size;
  }
}

// The walk of one block finds the n-th hit where a plain walk does.
TEST(StateWindowTest, DrawOfHitCountsHitsInDrawOrder) {
  const StateWindow window = StatesOfRange(10, {3, 5});
  uint32_t seed = 12345;
  std::vector<uint32_t> hit_draws;
  for (uint32_t draw = 1, state = seed; draw <= 200; ++draw) {
    state = NextRandomSeed(state);
    if (InRange(state, 10, {3, 5})) hit_draws.push_back(draw);
  }
  ASSERT_GT(hit_draws.size(), 10u);
  for (uint32_t hit = 0; hit < hit_draws.size(); ++hit)
    EXPECT_EQ(DrawOfHit(seed, 200, window, hit), hit_draws[hit]);
  EXPECT_EQ(DrawOfHit(seed, 200, window, hit_draws.size()), 0u);
}

}  // namespace
}  // namespace sammelbilder
