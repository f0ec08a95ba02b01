// Which texts are integers: decimal or hexadecimal ("$", "x", "X", "0x",
// "0X"), an optional sign, leading blanks only, and nothing after the last
// digit. Command-line arguments and typed numbers share this one scanner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sammelbilder {

// The value of `text`, or nothing when it is no integer. A NUL ends the text.
std::optional<int32_t> ScanInteger(std::u16string_view text);

// The value of a whole command-line argument; raises EConvertError, quoting
// the text, when it is no integer.
int32_t TextToInteger(std::u16string_view text);

}  // namespace sammelbilder
