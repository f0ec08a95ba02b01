/*
 * Turns typed text into checked numbers: a function that reads a text returns its value when it
 * passes, or nothing after filling the caller's `problem` with a line that quotes the text as
 * typed. On success `problem` is left untouched, so only the returned optional tells the two cases
 * apart. Ranges come from the small rule functions and go through one shared check, while the
 * start seed and the prices have parsers of their own. Nothing is kept between calls.
 */
#include "verteilung/number_rules.h"

#include "console/decimal_text.h"
#include "console/integer_syntax.h"
#include "simulator/run_rules.h"
#include "verteilung/texts.h"

namespace sammelbilder {

std::optional<int32_t> NumberUnderRule(const NumberRule& rule,
                                       std::u16string_view text,
                                       std::u16string& problem) {
  const std::optional<int32_t> value = ScanInteger(text);
  if (value && *value >= rule.lowest && *value <= rule.highest) return value;
  problem = std::u16string(rule.name) + std::u16string(texts::kMustBeFrom) +
            DecimalText(rule.lowest) + std::u16string(texts::kMustBeTo) +
            DecimalText(rule.highest) + std::u16string(texts::kMustBeNot) +
            std::u16string(text) + std::u16string(texts::kQuoteEnd);
  return std::nullopt;
}

NumberRule AlbumRule() { return {u"ALBUM", 1, kLargestAlbum}; }
NumberRule PackRule() { return {u"PACKUNG", 1, 2147483647}; }
NumberRule RunsRule() { return {u"LÄUFE", 1, 2147483647}; }
NumberRule PresentRule(int32_t album_size) { return {u"K", 0, album_size}; }
NumberRule ClassesRule() { return {u"N", 1, 1000}; }
NumberRule OrderRestRule() { return {u"--nachkauf", 0, 2147483647}; }
NumberRule CollectorsRule() { return {u"--sammler", 1, 1000}; }
NumberRule PacksRule() { return {u"--packungen", 1, 2147483647}; }

std::optional<uint32_t> StartSeedOf(std::u16string_view text,
                                    std::u16string& problem) {
  // Decimal up to 4294967295, beyond the signed numbers of the scanner;
  // hexadecimal forms as their 32 bits.
  size_t first = text.find_first_not_of(u' ');
  // A text of nothing but spaces leaves `digits` empty, which fails both branches and ends in the
  // refusal. Trailing spaces stay and fail the digit check.
  std::u16string_view digits =
      first == std::u16string_view::npos ? u"" : text.substr(first);
  if (!digits.empty() && digits[0] == u'+') digits.remove_prefix(1);
  // At most ten digits, leading zeros included, keep the sum far inside 64 bits, so the comparison
  // after the loop sees the true value: 4294967296 is refused instead of wrapping to 0.
  if (!digits.empty() && digits.size() <= 10 &&
      digits.find_first_not_of(u"0123456789") == std::u16string_view::npos) {
    uint64_t value = 0;
    for (char16_t digit : digits) value = value * 10 + (digit - u'0');
    if (value <= 4294967295u) return static_cast<uint32_t>(value);
  } else if (digits.find_first_of(u"$xX") != std::u16string_view::npos &&
             !digits.starts_with(u"-")) {
    // The scanner's result is signed, and the cast keeps its 32 bits: -1 becomes 4294967295.
    if (const std::optional<int32_t> value = ScanInteger(text))
      return static_cast<uint32_t>(*value);
  }
  problem = u"--startwert" + std::u16string(texts::kMustBeFrom) + u"0" +
            std::u16string(texts::kMustBeTo) + u"4294967295" +
            std::u16string(texts::kMustBeNot) + std::u16string(text) +
            std::u16string(texts::kQuoteEnd);
  return std::nullopt;
}

std::optional<int64_t> CentsOf(std::u16string_view name,
                               std::u16string_view text,
                               std::u16string& problem) {
  const size_t mark = text.find_first_of(u",.");
  const std::u16string_view whole = text.substr(0, mark);
  const std::u16string_view fraction =
      mark == std::u16string_view::npos ? u"" : text.substr(mark + 1);
  const auto all_digits = [](std::u16string_view part) {
    return part.find_first_not_of(u"0123456789") == std::u16string_view::npos;
  };
  // Eight digits are enough for the largest whole part, 21474836, and bound the sum. Only the
  // first mark splits the text, so "1.234,56" leaves "234,56" as the fraction and is refused.
  if (!whole.empty() && whole.size() <= 8 && all_digits(whole) &&
      all_digits(fraction) && fraction.size() <= 2 &&
      (mark == std::u16string_view::npos || !fraction.empty())) {
    int64_t cents = 0;
    for (char16_t digit : whole) cents = cents * 10 + (digit - u'0');
    cents *= 100;
    // The first decimal counts tens of cents: "12,3" gives 1200 + 30 = 1230, and "0,05" gives 0 +
    // 0 + 5.
    if (fraction.size() >= 1) cents += 10 * (fraction[0] - u'0');
    if (fraction.size() == 2) cents += fraction[1] - u'0';
    if (cents > 0 && cents <= 2147483647) return cents;
  }
  problem = std::u16string(name) + std::u16string(texts::kMustBeAmount) +
            std::u16string(text) + std::u16string(texts::kQuoteEnd);
  return std::nullopt;
}

}  // namespace sammelbilder
