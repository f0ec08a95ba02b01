// The histogram as lines of text: each class with its range, its runs and
// their share, and a bar as long as its runs against the largest class;
// the runs folded below and above in a first row "bis N" and a last row
// "ab N", without a bar.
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

// A share of the runs: "12,3 %", "<0,1 %" for runs under a thousandth,
// "0,0 %" for none.
std::u16string ShareText(uint64_t runs, uint64_t run_count);

// Lines of at most `width` characters (the bars get what the labels leave,
// at least a few characters), without line ends. A class with runs shows
// at least the narrowest bar.
std::vector<std::u16string> HistogramLines(const Histogram& histogram,
                                           unsigned width, BarGlyphs glyphs);

}  // namespace sammelbilder
