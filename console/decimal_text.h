// The decimal text of an integer, as the report and the error messages
// write it, and the German grouping of its digits for the texts that a
// reader takes in at a glance.
#pragma once

#include <cstdint>
#include <string>

namespace sammelbilder {

// "-" before a negative value, then the digits with no leading zeros; no
// plus sign, no padding, no grouping.
std::u16string DecimalText(int64_t value);

// `text` with dots between the thousands of its first run of digits when
// that run has five digits or more: "240814,1" becomes "240.814,1", "9999,5"
// stays.
std::u16string GroupedDigits(std::u16string text);

// An integer, grouped so: "1.000.000", "2000", "-12.345".
std::u16string GroupedInteger(int64_t value);

}  // namespace sammelbilder
