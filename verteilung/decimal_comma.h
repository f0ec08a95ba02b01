// Numbers as German text: a decimal comma, a fixed number of decimals.
#pragma once

#include <string>

namespace sammelbilder {

// `value` rounded to `decimals` places, the exact binary value rounded to
// the nearest decimal (so the same on every platform): "901,45", "-0,5".
std::u16string DecimalCommaText(double value, int decimals);

}  // namespace sammelbilder
