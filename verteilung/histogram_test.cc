/*
 * Checks the classes first and then the text lines built from them. Spread puts runs only at the
 * two ends of a range, so the class borders can be held against a table of cases. LinesOf fills 80
 * neighbouring counts for the line tests, which look at widths, labels and bars.
 */
#include "verteilung/histogram.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"
#include "verteilung/histogram_text.h"

namespace sammelbilder {
namespace {

// With low equal to high both additions meet in one count, so the single class holds all 4 runs.
PackDistribution Spread(int64_t low, int64_t high) {
  PackDistribution distribution;
  distribution.Add(low, 3);
  distribution.Add(high, 1);
  return distribution;
}

// Equal widths in whole packs from the smallest count, 20 to 40 classes
// once the counts span 40 values or more, every run in its class.
TEST(HistogramClassesTest, EqualWidthsAndEveryRunCounted) {
  // The last row spans 2147483648 counts: a fortieth is 53687091.2, rounded up to 53687092, and
  // the last class ends at 2147483679.
  struct Case {
    int64_t low, high;
    size_t classes;
    int64_t width;
  } cases[] = {
      {5, 5, 1, 1},        {4, 9, 6, 1},
      {518, 557, 40, 1},   {518, 558, 21, 2},
      {518, 597, 40, 2},   {518, 598, 27, 3},
      {518, 2373, 40, 47}, {0, 2147483647, 40, 53687092},
  };
  for (const Case& c : cases) {
    const auto classes = HistogramClasses(Spread(c.low, c.high));
    // A fatal check, as front() and back() below need at least one class.
    ASSERT_EQ(classes.size(), c.classes) << c.low << ".." << c.high;
    uint64_t runs = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
      EXPECT_EQ(classes[i].first_packs, c.low + int64_t(i) * c.width);
      EXPECT_EQ(classes[i].last_packs - classes[i].first_packs + 1, c.width);
      runs += classes[i].runs;
    }
    EXPECT_EQ(classes.front().runs, c.low == c.high ? 4u : 3u);
    EXPECT_GE(classes.back().last_packs, c.high);
    EXPECT_EQ(runs, 4u);
  }
  EXPECT_TRUE(HistogramClasses(PackDistribution()).empty());
}

std::vector<std::u16string> LinesOf(unsigned width, BarGlyphs glyphs) {
  PackDistribution distribution;
  // 80 counts give 40 classes of width 2; the 40 extra runs bring class 25, 150-151, to 4 + 5 + 40
  // = 49 of 360.
  for (int64_t packs = 100; packs < 180; ++packs)
    distribution.Add(packs, 1 + uint64_t(packs % 7));
  distribution.Add(150, 40);  // the largest class
  return HistogramLines(HistogramClasses(distribution),
                        distribution.run_count(), width, glyphs);
}

TEST(HistogramLinesTest, LabelsSharesAndBarsFillTheWidth) {
  for (unsigned width : {60u, 79u, 119u}) {
    for (BarGlyphs glyphs : {BarGlyphs::kEighthBlocks, BarGlyphs::kHalfBlocks,
                             BarGlyphs::kHashes}) {
      const auto lines = LinesOf(width, glyphs);
      ASSERT_EQ(lines.size(), 40u);
      size_t longest = 0;
      for (const std::u16string& line : lines)
        longest = std::max(longest, line.size());
      EXPECT_EQ(longest, width) << width;  // the largest class fills it
      EXPECT_EQ(lines[25].substr(0, 9), u"150-151  ");
    }
  }
  // 7 of 360 runs; 7 of the 49 of the largest class fill 6 of 44 columns.
  EXPECT_EQ(LinesOf(60, BarGlyphs::kHashes)[0], u"100-101   1,9 % ######");
}

TEST(HistogramLinesTest, GlyphsAsTheCodePageHasThem) {
  FakePlatform platform;
  EXPECT_EQ(BarGlyphsFor(platform, code_page::kUtf8), BarGlyphs::kEighthBlocks);
  // Latin-1 has no block characters, so both block sets fail and '#' is left.
  EXPECT_EQ(BarGlyphsFor(platform, kLatin1), BarGlyphs::kHashes);
  const auto eighths = LinesOf(60, BarGlyphs::kEighthBlocks);
  EXPECT_NE(eighths[0].find(u'\u2588'), std::u16string::npos);
  const auto hashes = LinesOf(60, BarGlyphs::kHashes);
  EXPECT_EQ(hashes[0].find(u'\u2588'), std::u16string::npos);
}

}  // namespace
}  // namespace sammelbilder
