// Holds ScanInteger and TextToInteger against a model that reads the text
// the plain way: strip leading zeros, count the significant digits, and
// compare the whole number in 64 bits, instead of checking for overflow digit
// by digit.
#include <cstdint>
#include <optional>
#include <string>

#include "console/decimal_text.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "fuzz/fuzz_text.h"

namespace sammelbilder {
namespace {

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (IsDecimalDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The digits' value, or nothing when one is no digit of `base`, there is
// none, or there are more significant ones than any 32-bit value needs.
std::optional<uint64_t> DigitsValue(std::u16string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  size_t first = digits.find_first_not_of(u'0');
  std::u16string_view significant =
      first == std::u16string_view::npos ? u"" : digits.substr(first);
  uint64_t value = 0;
  for (char16_t c : digits) {
    int digit = base == 16 ? HexValue(c) : (IsDecimalDigit(c) ? c - u'0' : -1);
    if (digit < 0) return std::nullopt;
  }
  if (significant.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  for (char16_t c : significant) value = value * base + HexValue(c);
  return value;
}

std::optional<int32_t> ModelScan(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  for (std::u16string_view prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
    if (!text.starts_with(prefix)) continue;
    std::optional<uint64_t> pattern =
        DigitsValue(text.substr(prefix.size()), 16);
    if (!pattern || *pattern > 0xFFFFFFFFu) return std::nullopt;
    int64_t value = negative ? -static_cast<int64_t>(*pattern) : *pattern;
    return static_cast<int32_t>(static_cast<uint32_t>(value));  // modulo 2^32
  }
  std::optional<uint64_t> magnitude = DigitsValue(text, 10);
  if (!magnitude) return std::nullopt;
  int64_t value = negative ? -static_cast<int64_t>(*magnitude) : *magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void CheckTextToInteger(std::u16string_view text,
                        std::optional<int32_t> expected) {
  try {
    int32_t value = TextToInteger(text);
    Require(expected && value == *expected,
            "TextToInteger gives the model's value");
  } catch (const EConvertError& error) {
    Require(!expected, "TextToInteger refuses only what the model refuses");
    std::u16string message = u"''";
    message += text;
    message += u"'' ist kein gültiger Integer-Wert";
    Require(error.Message() == message, "the message quotes the whole text");
  }
}

// The value's own decimal text scans back to it.
void CheckDecimalText(int32_t value) {
  Require(ScanInteger(DecimalText(value)) == value,
          "a value's decimal text scans back to it");
  Require(DecimalText(value) == WidenAscii(std::to_string(value)),
          "the decimal text is the shortest one");
}

}  // namespace
}  // namespace sammelbilder

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sammelbilder;
  std::u16string text = FuzzText(data, size);
  std::optional<int32_t> expected = ModelScan(text);
  Require(ScanInteger(text) == expected, "ScanInteger agrees with the model");
  CheckTextToInteger(text, expected);
  if (expected) CheckDecimalText(*expected);
  return 0;
}
