#include "simulator/engine/tally/pack_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sammelbilder {
namespace {

PackDistribution Of(const std::vector<int64_t>& runs) {
  PackDistribution distribution;
  for (int64_t packs : runs) distribution.Add(packs);
  return distribution;
}

PackStatistics StatisticsOf(const std::vector<int64_t>& runs) {
  PackStatistics statistics;
  for (int64_t packs : runs) statistics.AddRun(packs);
  return statistics;
}

TEST(PackDistributionTest, KeepsOneAscendingEntryPerPackCount) {
  PackDistribution distribution = Of({9, 6, 7, 5, 6, 6, 4, 6, 6, 9});
  EXPECT_EQ(distribution.entries(),
            (std::vector<PackDistribution::Entry>{
                {4, 1}, {5, 1}, {6, 5}, {7, 1}, {9, 2}}));
  EXPECT_EQ(distribution.run_count(), 10u);
}

// The summary is the one the pack statistics form run by run, also with no
// run, with runs of no pack, and with counts beyond 32 bits.
TEST(PackDistributionTest, StatisticsAreThoseOfTheRunsOneByOne) {
  const std::vector<std::vector<int64_t>> cases = {
      {},
      {0, 0, 0},
      {9, 6, 7, 5, 6, 6, 4, 6, 6, 9},
      {3946758126, 2147483648, 2147483648},
      {1}};
  for (const auto& runs : cases)
    EXPECT_EQ(Of(runs).Statistics(), StatisticsOf(runs)) << runs.size();
}

TEST(PackDistributionTest, AddCountsManyRunsAtOnce) {
  PackDistribution many;
  many.Add(6, 3);
  many.Add(2, 0);  // no run: no entry
  many.Add(6, 2);
  many.Add(4);
  EXPECT_EQ(many, Of({6, 6, 4, 6, 6, 6}));
}

TEST(PackDistributionTest, AppendEqualsAddingTheRunsOfBoth) {
  const std::vector<std::vector<int64_t>> pieces = {
      {}, {7, 3}, {3, 12, 1}, {}, {2147483650, 7}, {1, 1, 20}};
  PackDistribution appended;
  std::vector<int64_t> all;
  for (const auto& piece : pieces) {
    appended.Append(Of(piece));
    all.insert(all.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(appended, Of(all));
}

// Taking out a share of the runs leaves those of the rest: counts lowered,
// pack counts no run has any more gone, down to no run at all.
TEST(PackDistributionTest, RemoveLeavesTheRunsOfTheRest) {
  const struct {
    std::vector<int64_t> all, part;
  } cases[] = {
      {{7, 3, 3, 12, 1}, {3}},
      {{7, 3, 3, 12, 1}, {12, 1, 7}},
      {{7, 3, 3, 12, 1}, {}},
      {{7, 3, 3, 12, 1}, {7, 3, 3, 12, 1}},
      {{2147483650, 5, 5}, {2147483650, 5}},
  };
  for (const auto& c : cases) {
    std::vector<int64_t> rest = c.all;
    for (int64_t packs : c.part)
      rest.erase(std::find(rest.begin(), rest.end(), packs));
    PackDistribution removed = Of(c.all);
    removed.Remove(Of(c.part));
    EXPECT_EQ(removed, Of(rest)) << c.part.size();
  }
}

// A cycle of runs that comes round a billion times: every count times the
// cycles, in 64 bits, and the summary is that of the cycle's statistics
// repeated.
TEST(PackDistributionTest, ScaledRepeatsTheRunsOfACycle) {
  const PackDistribution cycle = Of({902, 518, 2373, 902});
  const uint64_t times = 1000000007;
  PackDistribution scaled = cycle.Scaled(times);
  EXPECT_EQ(scaled.entries(),
            (std::vector<PackDistribution::Entry>{
                {518, times}, {902, 2 * times}, {2373, times}}));
  EXPECT_EQ(scaled.Statistics(),
            (PackStatistics{518, 2373, 4695 * static_cast<int64_t>(times),
                            4 * times}));
  EXPECT_EQ(cycle.Scaled(0), PackDistribution());
  EXPECT_EQ(cycle.Scaled(1), cycle);
}

}  // namespace
}  // namespace sammelbilder
