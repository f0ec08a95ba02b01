// The histogram as lines of text: each class with its range, its share of
// the runs in percent, and a bar as long as its share against the largest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform.h"
#include "verteilung/histogram.h"

namespace sammelbilder {

// What the bars are drawn with: eighths of a block where the code page has
// them, else full blocks with a half block, else '#'.
enum class BarGlyphs { kEighthBlocks, kHalfBlocks, kHashes };

// The best glyphs that text in `code_page` holds, as the system converts.
BarGlyphs BarGlyphsFor(Platform& platform, uint32_t code_page);

// Lines of at most `width` characters (the bars get what the labels leave,
// at least a few characters), without line ends.
std::vector<std::u16string> HistogramLines(
    const std::vector<HistogramClass>& classes, uint64_t run_count,
    unsigned width, BarGlyphs glyphs);

}  // namespace sammelbilder
