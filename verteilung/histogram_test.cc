#include "verteilung/histogram.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"
#include "verteilung/histogram_text.h"

namespace sammelbilder {
namespace {

// Widths of 1, 2 or 5 × 10^k on their multiples, the narrowest that fits.
TEST(HistogramClassesTest, WidthsOfOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    int64_t low, high;
    unsigned most;
    int64_t width;
  } cases[] = {
      {5, 5, 25, 1},  // one class
      {4, 5, 1, 2},   // two values into one class of 2
      {4, 9, 25, 1},
      {518, 1842, 25, 100},  // 500-599 .. 1800-1899: 14 classes
      {518, 1842, 40, 50},
      {518, 557, 40, 1},
      {191610, 240000, 25, 5000},
      {0, 2147483647, 25, 100000000},
  };
  for (const Case& c : cases) {
    const int64_t width = ClassWidthFor(c.low, c.high, c.most);
    EXPECT_EQ(width, c.width) << c.low << ".." << c.high;
    EXPECT_LE(c.high / width - c.low / width + 1, c.most);
  }
}

// The runs beyond the 0,1 % and 99,9 % points are folded, every run counted
// once, the classes on multiples of the width.
TEST(HistogramClassesTest, TailsFoldedAndEveryRunCounted) {
  PackDistribution distribution;
  distribution.Add(3, 1);  // below the 0,1 % point of 2000 runs
  for (int64_t packs = 500; packs < 600; ++packs) distribution.Add(packs, 20);
  distribution.Add(5000, 2);  // above the 99,9 % point
  const Histogram histogram = MakeHistogram(distribution, 25);
  EXPECT_EQ(histogram.width, 5);
  ASSERT_EQ(histogram.classes.size(), 20u);
  EXPECT_EQ(histogram.classes.front().first_packs, 500);
  EXPECT_EQ(histogram.classes.back().last_packs, 599);
  EXPECT_EQ(histogram.runs_below, 1u);
  EXPECT_EQ(histogram.runs_above, 2u);
  for (const HistogramClass& c : histogram.classes) EXPECT_EQ(c.runs, 100u);
  EXPECT_TRUE(MakeHistogram(PackDistribution(), 25).classes.empty());
}

TEST(HistogramLinesTest, CountsSharesFoldedRowsAndBars) {
  PackDistribution distribution;
  distribution.Add(3, 1);
  for (int64_t packs = 500; packs < 600; ++packs)
    distribution.Add(packs, packs < 510 ? 1 : 30);
  distribution.Add(12000, 2);
  const Histogram histogram = MakeHistogram(distribution, 10);
  for (unsigned width : {40u, 79u}) {
    const auto lines = HistogramLines(histogram, width, BarGlyphs::kHashes);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), u"bis 499    1  <0,1 %");
    EXPECT_EQ(lines.back(), u" ab 600    2  <0,1 %");
    // Ten runs: a narrow bar all the same; the largest class fills the width.
    EXPECT_TRUE(lines[1].starts_with(u"500-509   10   0,4 % #"))
        << EncodeUtf8(lines[1]);
    size_t longest = 0;
    for (const std::u16string& line : lines)
      longest = std::max(longest, line.size());
    EXPECT_EQ(longest, width);
  }
}

TEST(HistogramLinesTest, GlyphsAsTheCodePageHasThem) {
  FakePlatform platform;
  EXPECT_EQ(BarGlyphsFor(platform, code_page::kUtf8), BarGlyphs::kEighthBlocks);
  EXPECT_EQ(BarGlyphsFor(platform, kLatin1), BarGlyphs::kHashes);
  EXPECT_EQ(ShareText(0, 10), u"0,0 %");
  EXPECT_EQ(ShareText(1, 1001), u"<0,1 %");
  EXPECT_EQ(ShareText(1, 1000), u"0,1 %");
}

}  // namespace
}  // namespace sammelbilder
