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

}  // namespace sammelbilder
