/*
 * Checks the computed layout rather than the SVG text, using its pixel boxes to find texts that
 * collide or leave the picture. A second test compares the survival values behind the textbook
 * line with an independent calculation in integers.
 */
#include "verteilung/svg_picture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "verteilung/expectation.h"

namespace sammelbilder {
namespace {

// The comparisons are strict, so boxes that merely share an edge do not count as overlapping.
bool Overlap(const TextBox& a, const TextBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// On a table of ranges (one class, two classes, up to 2^31 runs): ticks on
// 1, 2 or 5 × 10^k, every text inside the picture, no two texts overlapping
// and no mark's line through a text.
TEST(SvgPictureTest, TicksAndTextBoxes) {
  struct Case {
    int64_t low, high;
    uint64_t runs;
  } cases[] = {{906, 906, 1},
               {3, 4, 1000},
               {518, 2373, 100000},
               {191610, 260000, 2147483647},
               {0, 12, 2147483647}};
  for (const Case& c : cases) {
    PackDistribution distribution;
    // The one run more at the low end makes it the median, as set below. With one run in all, the
    // high end adds 0.
    distribution.Add(c.low, c.runs / 2 + 1);
    distribution.Add(c.high, c.runs / 2);
    PictureContent content;
    content.title = u"Titel";
    content.histogram = MakeHistogram(distribution, 40);
    content.median = c.low;
    content.point_90 = c.high;
    content.point_99 = c.high;
    content.mean = (c.low + c.high) / 2.0;
    // Half a pack beyond the highest count, so the axis has to grow past the last class.
    content.expectation = c.high + 0.5;
    const PictureLayout layout = LayOutPicture(content);
    // Must stop the test here, since the next line reads the second tick.
    ASSERT_GE(layout.x_ticks.size(), 2u) << c.low;
    const double step = layout.x_ticks[1] - layout.x_ticks[0];
    // Dividing by the power of ten leaves the leading factor: a step of 500 gives 500 / 100 = 5.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double factor = step / power;
    EXPECT_TRUE(std::abs(factor - 1) < 1e-9 || std::abs(factor - 2) < 1e-9 ||
                std::abs(factor - 5) < 1e-9)
        << step;
    // An exact comparison works because the ticks are multiples of a whole step and small enough
    // for a double to hold exactly.
    for (double tick : layout.x_ticks)
      EXPECT_EQ(std::fmod(tick, step), 0) << tick;
    EXPECT_GE(layout.y_ticks.size(), 3u);
    for (size_t i = 0; i < layout.texts.size(); ++i) {
      const TextBox& box = layout.texts[i];
      EXPECT_GE(box.left, 0);
      EXPECT_LE(box.right, kPictureWidth);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.bottom, kPictureHeight);
      // Starting at i + 1 compares each pair once and no box with itself.
      for (size_t j = i + 1; j < layout.texts.size(); ++j)
        EXPECT_FALSE(Overlap(box, layout.texts[j]))
            << c.low << ": " << i << " " << j;
      // The lines run only from kPlotTop to kPlotBottom, so a tick label under the plot may share
      // their x.
      for (double x : layout.mark_x)
        EXPECT_FALSE(box.left < x && x < box.right && box.top < kPlotBottom &&
                     kPlotTop < box.bottom)
            << i;
    }
  }
}

// The textbook line's chances against inclusion and exclusion in whole
// numbers: 4 pictures, packs of 2, S(t) = Σ (−1)^(j+1) C(4,j) (4−j)^t / 4^t.
TEST(SvgPictureTest, TextbookChancesAreExact) {
  const std::vector<double> survival = PackSurvival(4, 2, 4);
  // The bound keeps t at 28 or less, where the powers fit into 64 bits and convert to double
  // without loss.
  for (uint64_t k = 0; k < 15 && k < survival.size(); ++k) {
    const uint64_t t = 2 * k;
    int64_t missing = 0;
    const int64_t choose[] = {1, 4, 6, 4, 1};
    for (int j = 1; j <= 4; ++j) {
      int64_t power = 1;
      // For j = 4 the base is 0: the power is 1 at t = 0 and 0 afterwards. At t = 0 the sum is 4 -
      // 6 + 4 - 1 = 1; at t = 4 it is 324 - 96 + 4 = 232, and 232 / 256 = 0.90625.
      for (uint64_t i = 0; i < t; ++i) power *= 4 - j;
      missing += (j % 2 == 1 ? 1 : -1) * choose[j] * power;
    }
    const double exact =
        static_cast<double>(missing) / std::pow(4.0, static_cast<double>(t));
    EXPECT_NEAR(survival[k], exact, 1e-15) << k;
  }
}

}  // namespace
}  // namespace sammelbilder
