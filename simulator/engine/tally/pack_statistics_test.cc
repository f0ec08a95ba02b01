#include "simulator/engine/tally/pack_statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace sammelbilder {
namespace {

PackStatistics Of(const std::vector<int64_t>& runs) {
  PackStatistics statistics;
  for (int64_t packs : runs) statistics.AddRun(packs);
  return statistics;
}

TEST(PackStatisticsTest, NoRunKeepsTheStartValues) {
  EXPECT_EQ(Of({}), (PackStatistics{2147483647, -2147483647, 0, 0}));
}

// Runs of more than 2147483647 packs, as huge albums need, are the minimum
// too: the start value of the minimum is no run.
TEST(PackStatisticsTest, RunsBeyondTheStartValues) {
  EXPECT_EQ(Of({2201940361}),
            (PackStatistics{2201940361, 2201940361, 2201940361, 1}));
  EXPECT_EQ(Of({3946758126, 2147483648}),
            (PackStatistics{2147483648, 3946758126, 6094241774, 2}));
  EXPECT_EQ(Of({5, 2, 9, 2}), (PackStatistics{2, 9, 18, 4}));
}

TEST(PackStatisticsTest, AppendEqualsAddingTheRunsInOrder) {
  const std::vector<std::vector<int64_t>> parts = {
      {}, {7}, {3, 12}, {}, {2147483650, 1}};
  PackStatistics appended;
  std::vector<int64_t> all;
  for (const auto& part : parts) {
    appended.Append(Of(part));
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_EQ(appended, Of(all));
}

}  // namespace
}  // namespace sammelbilder
