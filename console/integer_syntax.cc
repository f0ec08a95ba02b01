/*
 * Splits a text into sign, prefix and digits, lets one of two digit scanners build an unsigned
 * 32-bit magnitude, and applies the sign last. Decimal values are checked against the signed
 * range, while hexadecimal ones are taken as 32-bit patterns. A refusal travels up as an empty
 * optional, which TextToInteger turns into an error.
 */
#include "console/integer_syntax.h"

#include "console/errors.h"

namespace sammelbilder {
namespace {

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::optional<uint32_t> ScanDecimalMagnitude(std::u16string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t magnitude = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // 214748364 is 2147483647 / 10, so the step below yields at most 2147483649 and cannot wrap.
    // ScanInteger checks the exact limit, which depends on the sign.
    if (magnitude > 214748364) return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
  }
  return magnitude;
}

std::optional<uint32_t> ScanHexMagnitude(std::u16string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t magnitude = 0;
  for (char16_t c : digits) {
    int value = HexDigitValue(c);
    // Above 0x0FFFFFFF the top four bits are in use and another digit would push them out. Leading
    // zeros don't count: $0FFFFFFFF passes, $100000000 fails.
    if (value < 0 || magnitude > 0x0FFFFFFF) return std::nullopt;
    magnitude = magnitude * 16 + value;
  }
  return magnitude;
}

bool IsHexPrefixLetter(char16_t c) { return c == u'x' || c == u'X'; }

}  // namespace

std::optional<int32_t> ScanInteger(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  std::u16string_view rest = text.substr(i);
  size_t prefix = 0;
  if (!rest.empty() && (rest[0] == u'$' || IsHexPrefixLetter(rest[0])))
    prefix = 1;
  else if (rest.size() >= 2 && rest[0] == u'0' && IsHexPrefixLetter(rest[1]))
    prefix = 2;

  if (prefix != 0) {
    std::optional<uint32_t> pattern = ScanHexMagnitude(rest.substr(prefix));
    if (!pattern) return std::nullopt;
    // Unsigned negation wraps by definition: -$FFFFFFFF becomes 1, and -$80000000 stays INT32_MIN.
    uint32_t bits = negative ? 0u - *pattern : *pattern;
    return static_cast<int32_t>(bits);
  }
  std::optional<uint32_t> magnitude = ScanDecimalMagnitude(rest);
  if (!magnitude || *magnitude > (negative ? 2147483648u : 2147483647u))
    return std::nullopt;
  return static_cast<int32_t>(negative ? 0u - *magnitude : *magnitude);
}

int32_t TextToInteger(std::u16string_view text) {
  std::optional<int32_t> value = ScanInteger(text);
  if (!value) Raise(ConvertErrorFor(text));
  return *value;
}

}  // namespace sammelbilder
