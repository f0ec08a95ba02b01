// The page's four fields read as the programs read their arguments: the
// console's integer syntax, then the range rules of both programs, in the
// order the programs check them. The first wrong field is named with a
// German sentence for the page to show under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "simulator/number_prompts.h"

namespace sammelbilder {

enum class PageField { kAlbum, kPack, kRuns, kPresent };

struct PageInputs {
  std::u16string_view album, pack, runs;
  std::u16string_view present;  // empty: none there
};

struct PageNumbers {
  SimulationNumbers numbers;
  uint32_t present = 0;
};

struct FieldError {
  PageField field;
  std::u16string sentence;
};

std::variant<PageNumbers, FieldError> ReadPageInputs(const PageInputs& inputs);

// A count as the page writes it: digits grouped by a dot from five digits
// on (536.870.909), as numbers in German texts are.
std::u16string GroupedDecimal(int64_t value);

}  // namespace sammelbilder
