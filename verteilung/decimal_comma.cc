/*
 * Turns a double into German decimal text: std::to_chars formats it, the point becomes a comma,
 * and the grouped form passes that text on to GroupedDigits.
 */
#include "verteilung/decimal_comma.h"

#include <charconv>

#include "console/decimal_text.h"

namespace sammelbilder {

std::u16string DecimalCommaText(double value, int decimals) {
  // The largest double has 309 digits before the point, which leaves room for a sign, the point
  // and 89 decimals.
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                    std::chars_format::fixed, decimals);
  std::u16string text(digits, result.ptr);
  for (char16_t& c : text) {
    if (c == u'.') c = u',';
  }
  // A value that rounds to zero has no sign.
  if (text.find_first_not_of(u"-0,") == std::u16string::npos &&
      text.starts_with(u'-'))
    text.erase(0, 1);
  return text;
}

std::u16string GroupedDecimal(double value, int decimals) {
  return GroupedDigits(DecimalCommaText(value, decimals));
}

}  // namespace sammelbilder
