#include "verteilung/decimal_comma.h"

#include <charconv>

#include "console/decimal_text.h"
#include "console/integer_syntax.h"

namespace sammelbilder {
namespace {

// Dots between the thousands of the first run of digits in `text`.
std::u16string Grouped(std::u16string text) {
  const size_t first = text.find_first_of(u"0123456789");
  if (first == std::u16string::npos) return text;
  size_t end = first;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  if (end - first < 5) return text;
  std::u16string grouped = text.substr(0, first);
  for (size_t at = first; at < end; ++at) {
    if (at > first && (end - at) % 3 == 0) grouped.push_back(u'.');
    grouped.push_back(text[at]);
  }
  grouped.append(text, end, std::u16string::npos);
  return grouped;
}

}  // namespace

std::u16string DecimalCommaText(double value, int decimals) {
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
  return Grouped(DecimalCommaText(value, decimals));
}

std::u16string GroupedInteger(int64_t value) {
  return Grouped(DecimalText(value));
}

}  // namespace sammelbilder
