// Numbers with decimals as German text: a decimal comma, a fixed number of
// decimals, and digits grouped by a dot from five digits on ("240.814,1",
// "1127,0"). Whole numbers are grouped by GroupedInteger
// (console/decimal_text.h).
#pragma once

#include <string>

namespace sammelbilder {

// `value` rounded to `decimals` places, the exact binary value rounded to
// the nearest decimal (so the same on every platform): "901,45", "-0,5".
std::u16string DecimalCommaText(double value, int decimals);

// The same, its whole part grouped by thousands when it has five digits or
// more: "240.814,1", "9999,5".
std::u16string GroupedDecimal(double value, int decimals);

}  // namespace sammelbilder
