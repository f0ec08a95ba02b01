#include "verteilung/run_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "verteilung/decimal_comma.h"

namespace sammelbilder {
namespace {

PackDistribution Of(const std::vector<int64_t>& runs) {
  PackDistribution distribution;
  for (int64_t packs : runs) distribution.Add(packs);
  return distribution;
}

TEST(PacksCoveringShareTest, SmallestCountThatEnoughRunsStayedWithin) {
  struct Case {
    std::vector<int64_t> runs;
    uint32_t percent;
    int64_t packs;
  } cases[] = {
      {{7}, 50, 7},  // a single run
      {{7}, 99, 7},
      {{4, 4, 4, 4}, 50, 4},  // every run alike
      {{4, 4, 4, 4}, 99, 4},
      {{1, 2}, 50, 1},  // exactly half is enough
      {{1, 2}, 51, 2},
      {{1, 2, 3, 4}, 75, 3},
      {{1, 2, 3, 4}, 76, 4},
      {{5, 5, 5, 9}, 75, 5},  // ties carry the share over
      {{5, 5, 5, 9}, 90, 9},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 90, 9},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 95, 10},
      {{0, 0, 3}, 50, 0},  // runs that needed no pack
  };
  for (const Case& c : cases)
    EXPECT_EQ(PacksCoveringShare(Of(c.runs), c.percent), c.packs)
        << c.percent << " % of " << c.runs.size() << " runs";
}

// Two billion runs, as a cycle of laps gives them: the share is decided by
// a single run among them.
TEST(PacksCoveringShareTest, HugeCountsOfRuns) {
  PackDistribution distribution;
  distribution.Add(11, 21474837);
  distribution.Add(10, 99 * uint64_t{21474837} - 1);  // one run short of 99 %
  EXPECT_EQ(PacksCoveringShare(distribution, 99), 11);
  distribution.Add(10, 1);
  EXPECT_EQ(PacksCoveringShare(distribution, 99), 10);
}

TEST(MomentsOfTest, MeanAndSampleSpread) {
  const RunMoments moments = MomentsOf(Of({9, 6, 7, 5, 6, 6, 4, 6, 6, 9}));
  EXPECT_DOUBLE_EQ(moments.mean, 6.4);
  EXPECT_NEAR(moments.standard_deviation, 1.5776212754932308, 1e-12);
  EXPECT_NEAR(moments.standard_error, 1.5776212754932308 / std::sqrt(10.0),
              1e-12);
  const RunMoments one = MomentsOf(Of({12}));
  EXPECT_EQ(one.mean, 12);
  EXPECT_EQ(one.standard_deviation, 0);
  EXPECT_EQ(one.standard_error, 0);
}

TEST(DecimalCommaTextTest, RoundsTheBinaryValue) {
  EXPECT_EQ(DecimalCommaText(901.4515, 2), u"901,45");
  EXPECT_EQ(DecimalCommaText(163.5386, 1), u"163,5");
  EXPECT_EQ(DecimalCommaText(0.155, 2), u"0,15");  // 0.15499999... in binary
  EXPECT_EQ(DecimalCommaText(2.5, 0), u"2");       // an exact half to even
  EXPECT_EQ(DecimalCommaText(0, 1), u"0,0");
  EXPECT_EQ(DecimalCommaText(-0.001, 1), u"0,0");
  EXPECT_EQ(DecimalCommaText(11101676446.25, 1), u"11101676446,2");
  // Grouped by the whole part alone, after the rounding.
  EXPECT_EQ(GroupedDecimal(11101676446.25, 1), u"11.101.676.446,2");
  EXPECT_EQ(GroupedDecimal(9999.96, 1), u"10.000,0");
  EXPECT_EQ(GroupedDecimal(9999.5, 4), u"9999,5000");
}

}  // namespace
}  // namespace sammelbilder
