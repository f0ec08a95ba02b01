// The decimal text of an integer, as the report and the error messages
// write it.
#pragma once

#include <cstdint>
#include <string>

namespace sammelbilder {

// "-" before a negative value, then the digits with no leading zeros; no
// plus sign, no padding, no grouping.
std::u16string DecimalText(int64_t value);

}  // namespace sammelbilder
