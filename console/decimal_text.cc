/*
 * Builds an integer's digits from the right, and groups digits by copying the text with dots
 * added; GroupedInteger chains the two.
 */
#include "console/decimal_text.h"

namespace sammelbilder {

std::u16string DecimalText(int64_t value) {
  // Negating as unsigned keeps INT64_MIN defined: its magnitude 9223372036854775808 does not fit
  // int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                 : static_cast<uint64_t>(value);
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

std::u16string GroupedDigits(std::u16string text) {
  const size_t first = text.find_first_of(u"0123456789");
  if (first == std::u16string::npos) return text;
  size_t end = first;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  if (end - first < 5) return text;
  // Built anew rather than inserted into, one dot before each full three.
  std::u16string grouped = text.substr(0, first);
  for (size_t at = first; at < end; ++at) {
    // For 12345 the dot goes in before the 3, where three digits remain; at > first keeps 123456
    // from starting with one.
    if (at > first && (end - at) % 3 == 0) grouped.push_back(u'.');
    grouped.push_back(text[at]);
  }
  grouped.append(text, end, std::u16string::npos);
  return grouped;
}

std::u16string GroupedInteger(int64_t value) {
  return GroupedDigits(DecimalText(value));
}

}  // namespace sammelbilder
