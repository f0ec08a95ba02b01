// UTF-8 <-> UTF-16 conversion as the system's standard conversion does it:
// each maximal invalid subsequence and each lone surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace sammelbilder {

std::u16string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u16string_view text);

}  // namespace sammelbilder
