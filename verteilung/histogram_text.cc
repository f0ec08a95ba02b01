#include "verteilung/histogram_text.h"

#include <algorithm>

#include "console/decimal_text.h"
#include "verteilung/decimal_comma.h"

namespace sammelbilder {
namespace {

// U+2588 FULL BLOCK, then U+2589 .. U+258F: seven eighths down to one.
constexpr char16_t kFullBlock = u'\u2588';
constexpr char16_t kEighths[] = u"\u258F\u258E\u258D\u258C\u258B\u258A\u2589";
constexpr char16_t kHalfBlock = u'\u258C';
constexpr unsigned kNarrowestBar = 5;

bool CodePageHolds(Platform& platform, uint32_t code_page,
                   std::u16string_view text) {
  return platform.DecodeBytes(code_page,
                              platform.EncodeText(code_page, text)) == text;
}

std::u16string RangeLabel(const HistogramClass& c) {
  if (c.first_packs == c.last_packs) return DecimalText(c.first_packs);
  return DecimalText(c.first_packs) + u"-" + DecimalText(c.last_packs);
}

std::u16string ShareLabel(uint64_t runs, uint64_t run_count) {
  return DecimalCommaText(
             100.0 * static_cast<double>(runs) / static_cast<double>(run_count),
             1) +
         u" %";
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
      const uint64_t halves = (eighths + 2) / 4;
      std::u16string bar(halves / 2, kFullBlock);
      if (halves % 2 != 0) bar += kHalfBlock;
      return bar;
    }
    case BarGlyphs::kHashes:
      break;
  }
  return std::u16string((eighths + 4) / 8, u'#');
}

std::u16string PaddedLeft(const std::u16string& text, size_t width) {
  return std::u16string(width - std::min(width, text.size()), u' ') + text;
}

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

std::vector<std::u16string> HistogramLines(
    const std::vector<HistogramClass>& classes, uint64_t run_count,
    unsigned width, BarGlyphs glyphs) {
  size_t range_width = 0, share_width = 0;
  uint64_t most_runs = 0;
  for (const HistogramClass& c : classes) {
    range_width = std::max(range_width, RangeLabel(c).size());
    share_width = std::max(share_width, ShareLabel(c.runs, run_count).size());
    most_runs = std::max(most_runs, c.runs);
  }
  const size_t labels = range_width + 2 + share_width + 1;
  const uint64_t bar_width =
      std::max<uint64_t>(kNarrowestBar, width > labels ? width - labels : 0);
  std::vector<std::u16string> lines;
  for (const HistogramClass& c : classes) {
    const uint64_t eighths = static_cast<uint64_t>(
        static_cast<double>(c.runs) / static_cast<double>(most_runs) *
            static_cast<double>(bar_width * 8) +
        0.5);
    std::u16string line =
        PaddedLeft(RangeLabel(c), range_width) + u"  " +
        PaddedLeft(ShareLabel(c.runs, run_count), share_width);
    const std::u16string bar = Bar(eighths, glyphs);
    if (!bar.empty()) line += u" " + bar;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace sammelbilder
