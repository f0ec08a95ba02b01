/*
 * Turns a histogram into aligned rows of text with bars, and finds out which bar characters a code
 * page can carry. HistogramLines first collects the rows, folded tails included, then measures the
 * widest range, count and share, and only then writes the lines, since the bar's room depends on
 * all three. Bar lengths are reckoned in eighths of a character whatever the glyphs, and Bar
 * rounds them to what the chosen glyphs can show.
 */
#include "verteilung/histogram_text.h"

#include <algorithm>

#include "console/decimal_text.h"
#include "verteilung/decimal_comma.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

// U+2588 FULL BLOCK, then U+2589 .. U+258F: seven eighths down to one.
constexpr char16_t kFullBlock = u'\u2588';
// Ordered from one eighth up to seven, so that a remainder of r eighths is found at index r − 1.
constexpr char16_t kEighths[] = u"\u258F\u258E\u258D\u258C\u258B\u258A\u2589";
constexpr char16_t kHalfBlock = u'\u258C';
constexpr unsigned kNarrowestBar = 1;

// Encodes the text and decodes it again: a character that the code page lacks does not come back
// as itself, so the comparison fails.
bool CodePageHolds(Platform& platform, uint32_t code_page,
                   std::u16string_view text) {
  return platform.DecodeBytes(code_page,
                              platform.EncodeText(code_page, text)) == text;
}

std::u16string RangeLabel(const HistogramClass& c) {
  if (c.first_packs == c.last_packs) return GroupedInteger(c.first_packs);
  return GroupedInteger(c.first_packs) + u"-" + GroupedInteger(c.last_packs);
}

// A bar of `eighths` eighths of a character.
std::u16string Bar(uint64_t eighths, BarGlyphs glyphs) {
  switch (glyphs) {
    case BarGlyphs::kEighthBlocks: {
      std::u16string bar(eighths / 8, kFullBlock);
      if (eighths % 8 != 0) bar += kEighths[eighths % 8 - 1];
      return bar;
    }
    case BarGlyphs::kHalfBlocks: {
      // Rounds to the nearest half, but never to nothing: 5 eighths give one half block, 6 give
      // two halves and so one full block.
      const uint64_t halves = std::max<uint64_t>(1, (eighths + 2) / 4);
      std::u16string bar(halves / 2, kFullBlock);
      if (halves % 2 != 0) bar += kHalfBlock;
      return bar;
    }
    case BarGlyphs::kHashes:
      break;
  }
  return std::u16string(std::max<uint64_t>(1, (eighths + 4) / 8), u'#');
}

std::u16string PaddedLeft(const std::u16string& text, size_t width) {
  return std::u16string(width - std::min(width, text.size()), u' ') + text;
}

struct Row {
  std::u16string range;
  uint64_t runs;
  bool has_bar;
};

}  // namespace

BarGlyphs BarGlyphsFor(Platform& platform, uint32_t code_page) {
  std::u16string eighths(1, kFullBlock);
  eighths += kEighths;
  if (CodePageHolds(platform, code_page, eighths))
    return BarGlyphs::kEighthBlocks;
  if (CodePageHolds(platform, code_page,
                    std::u16string{kFullBlock, kHalfBlock}))
    return BarGlyphs::kHalfBlocks;
  return BarGlyphs::kHashes;
}

std::u16string ShareText(uint64_t runs, uint64_t run_count) {
  // Multiplied in 128 bits, so that a large run count cannot overflow. The comparison is strict: 1
  // run of 1000 is printed as a share, 1 of 1001 as below a thousandth.
  if (runs > 0 && static_cast<unsigned __int128>(runs) * 1000 < run_count)
    return std::u16string(texts::kBelowOnePerMille);
  return DecimalCommaText(
             100.0 * static_cast<double>(runs) / static_cast<double>(run_count),
             1) +
         u" %";
}

std::vector<std::u16string> HistogramLines(const Histogram& histogram,
                                           unsigned width, BarGlyphs glyphs) {
  std::vector<Row> rows;
  if (histogram.classes.empty()) return {};
  if (histogram.runs_below > 0)
    rows.push_back(
        {std::u16string(texts::kUpTo) +
             GroupedInteger(histogram.classes.front().first_packs - 1),
         histogram.runs_below, false});
  // The scale comes from the classes alone; a folded tail, having no bar, does not shorten the
  // others.
  uint64_t most_runs = 1;
  for (const HistogramClass& c : histogram.classes) {
    rows.push_back({RangeLabel(c), c.runs, true});
    most_runs = std::max(most_runs, c.runs);
  }
  if (histogram.runs_above > 0)
    rows.push_back({std::u16string(texts::kFrom) +
                        GroupedInteger(histogram.classes.back().last_packs + 1),
                    histogram.runs_above, false});
  size_t range_width = 0, count_width = 0, share_width = 0;
  for (const Row& row : rows) {
    range_width = std::max(range_width, row.range.size());
    count_width = std::max(
        count_width, GroupedInteger(static_cast<int64_t>(row.runs)).size());
    share_width =
        std::max(share_width, ShareText(row.runs, histogram.run_count).size());
  }
  const size_t labels = range_width + 2 + count_width + 2 + share_width + 1;
  const uint64_t bar_width =
      std::max<uint64_t>(kNarrowestBar, width > labels ? width - labels : 0);
  std::vector<std::u16string> lines;
  for (const Row& row : rows) {
    std::u16string line =
        PaddedLeft(row.range, range_width) + u"  " +
        PaddedLeft(GroupedInteger(static_cast<int64_t>(row.runs)),
                   count_width) +
        u"  " +
        PaddedLeft(ShareText(row.runs, histogram.run_count), share_width);
    if (row.has_bar && row.runs > 0) {
      // Rounded to the nearest eighth and at least one. With 20 characters for the bar and 300
      // runs in the largest class, 10 runs give 10/300 · 160 ≈ 5.3, so 5 eighths; the largest
      // class gets all 160.
      const uint64_t eighths = std::max<uint64_t>(
          1, static_cast<uint64_t>(static_cast<double>(row.runs) /
                                       static_cast<double>(most_runs) *
                                       static_cast<double>(bar_width * 8) +
                                   0.5));
      line.push_back(u' ');
      line.append(Bar(eighths, glyphs));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace sammelbilder
