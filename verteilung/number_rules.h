// The numbers sammelbilder-verteilung accepts, each with its name and its
// range, and the one German line that says what is wrong with a bad one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sammelbilder {

struct NumberRule {
  std::u16string_view name;  // as the help names it: ALBUM, PACKUNG, ...
  int64_t lowest;
  int64_t highest;
};

// The value of `text` in the main program's number syntax when it lies in
// the rule's range, else nothing and `problem` says why:
// "LÄUFE muss eine ganze Zahl von 1 bis 2147483647 sein, nicht „0“".
std::optional<int32_t> NumberUnderRule(const NumberRule& rule,
                                       std::u16string_view text,
                                       std::u16string& problem);

NumberRule AlbumRule();
NumberRule PackRule();
NumberRule RunsRule();
// K from 0 to the album's pictures.
NumberRule PresentRule(int32_t album_size);
// About how many classes the histogram has.
NumberRule ClassesRule();
// The options of the collection model, named by the option.
NumberRule OrderRestRule();
NumberRule CollectorsRule();
NumberRule PacksRule();

// The generator's state before the first draw, 0 to 4294967295, decimal
// or hexadecimal as the main program's numbers; nothing and `problem` as
// for a rule when the text is none.
std::optional<uint32_t> StartSeedOf(std::u16string_view text,
                                    std::u16string& problem);

// A price in cents: above 0, decimal comma or point, at most two
// decimals, at most 21.474.836,47; `name` is the option's.
std::optional<int64_t> CentsOf(std::u16string_view name,
                               std::u16string_view text,
                               std::u16string& problem);

}  // namespace sammelbilder
