// Shared by the fuzz targets: turning the fuzzer's bytes into UTF-16 text,
// and the failure of a check, which stops the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sammelbilder {

// Every byte is the code unit of its value, except 0xFF, which takes the two
// bytes after it as one code unit (high byte first), so that texts can hold
// any UTF-16 code unit while plain ASCII seeds stay readable.
inline std::u16string FuzzText(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0xFF || i + 2 >= size) {
      text.push_back(data[i]);
    } else {
      text.push_back(static_cast<char16_t>(data[i + 1] << 8 | data[i + 2]));
      i += 2;
    }
  }
  return text;
}

inline std::u16string WidenAscii(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// A failed check is a finding: say which, and end like a crash so that the
// fuzzer keeps the input.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace sammelbilder
