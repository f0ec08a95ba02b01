// The page's fields read as the programs read their arguments: the
// console's integer syntax, then the range rules of both programs, in the
// order the programs check them; the fields of the further questions by
// the options' own rules of sammelbilder-verteilung, against each other
// and against the numbers. The first wrong field is named with a German
// sentence for the page to show under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "simulator/number_prompts.h"
#include "verteilung/model_options.h"

namespace sammelbilder {

enum class PageField {
  kAlbum,
  kPack,
  kRuns,
  kPresent,
  kWithoutDoubles,
  kPackPrice,
  kOrderRest,
  kPicturePrice,
  kCollectors,
  kPacks,
  kStartSeed,
};

// Each text as typed; an empty one is an option not given.
struct PageInputs {
  std::u16string_view album, pack, runs;
  std::u16string_view present;
  bool without_doubles = false;
  std::u16string_view pack_price, order_rest, picture_price, collectors, packs,
      start_seed;

  // Whether any of the further questions is asked: then the result is
  // sammelbilder-verteilung's with these options, under its rules.
  bool AnyOption() const;
};

struct PageNumbers {
  SimulationNumbers numbers;
  uint32_t present = 0;
  ModelOptions model;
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
