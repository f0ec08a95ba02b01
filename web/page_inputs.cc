/*
 * Turns the typed texts into checked numbers and a model, or into the first field to blame with a
 * sentence for it. ReadPageInputs leads: it reads the syntax of the numbers first, then checks
 * their ranges, and returns there when no further question is asked. Otherwise ReadOptions builds
 * the model, DistributionRefuses applies the narrower rules to the same texts, and model and
 * numbers are checked against each other. The order of these steps decides which of several wrong
 * fields is named.
 */
#include "web/page_inputs.h"

#include <optional>

#include "console/decimal_text.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "simulator/run_rules.h"
#include "verteilung/number_rules.h"
#include "verteilung/program_options.h"

namespace sammelbilder {
namespace {

constexpr std::u16string_view kNoNumber = u"Bitte eine ganze Zahl eingeben.";
// Begins with a space because it follows the quoted input: „12a“ ist keine ganze Zahl.
constexpr std::u16string_view kSyntax =
    u" ist keine ganze Zahl. Erlaubt sind Ziffern mit Vorzeichen "
    u"(Leerzeichen nur davor) oder eine Hexadezimalzahl mit $ oder 0x davor.";

// The field's value, or the sentence that says why it has none. An empty
// field is no number, as an empty argument is none to the console program.
std::variant<int32_t, FieldError> FieldValue(PageField field,
                                             std::u16string_view text) {
  if (text.empty()) return FieldError{field, std::u16string(kNoNumber)};
  // The test asks whether a number was read, not whether it is nonzero, so "0" passes here and its
  // range is judged later.
  if (std::optional<int32_t> value = ScanInteger(text)) return *value;
  return FieldError{
      field, u"„" + std::u16string(text) + u"“" + std::u16string(kSyntax)};
}

FieldError AlbumSizeError() {
  return {PageField::kAlbum, u"Ein Album hat 0 bis " +
                                 GroupedDecimal(kLargestAlbum) + u" Bilder."};
}

// Runs that cannot be made: drawn from the empty album, or packs that draw
// nothing from an album that has pictures.
FieldError RunsError(const SimulationNumbers& numbers) {
  // ClassifyRuns reports only that the numbers do not work, so the cause is found again here. The
  // empty album comes first: there a pack size of 5 is the album's fault, not the pack's.
  if (numbers.album_size == 0)
    return {PageField::kAlbum,
            u"Aus einem Album ohne Bilder lässt sich kein Bild ziehen: mit 0 "
            u"Bildern im Album geht nur eine Packung mit 0 Bildern."};
  return {PageField::kPack,
          u"Eine Packung braucht mindestens 1 Bild, sonst wird das Album nie "
          u"voll."};
}

PageField FieldOf(ModelOption option) {
  switch (option) {
    case ModelOption::kWithoutDoubles:
      return PageField::kWithoutDoubles;
    case ModelOption::kPackPrice:
      return PageField::kPackPrice;
    case ModelOption::kOrderRest:
      return PageField::kOrderRest;
    case ModelOption::kPicturePrice:
      return PageField::kPicturePrice;
    case ModelOption::kCollectors:
      return PageField::kCollectors;
    case ModelOption::kPacks:
      return PageField::kPacks;
    // The start seed leaves the switch for the return below, which also gives the function a value
    // on every path.
    case ModelOption::kStartSeed:
      break;
  }
  return PageField::kStartSeed;
}

// Keeps "not given" apart from a typed value: an empty field becomes no option at all, while "0"
// is passed on for the rules to judge.
std::optional<std::u16string> Given(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  return std::u16string(text);
}

// The further questions as sammelbilder-verteilung gets them on its
// command line, checked by its own rules: the model, or the field to
// blame with the program's line.
std::variant<ModelOptions, FieldError> ReadOptions(const PageInputs& inputs) {
  ProgramOptions options;
  options.without_doubles = inputs.without_doubles;
  options.pack_price = Given(inputs.pack_price);
  options.order_rest = Given(inputs.order_rest);
  options.picture_price = Given(inputs.picture_price);
  options.collectors = Given(inputs.collectors);
  options.packs = Given(inputs.packs);
  options.start_seed = Given(inputs.start_seed);
  auto model = ReadModelOptions(options);
  if (auto* problem = std::get_if<OptionProblem>(&model))
    return FieldError{FieldOf(problem->option),
                      std::move(problem->error.message)};
  return std::get<ModelOptions>(model);
}

// The numbers under sammelbilder-verteilung's rules, which are narrower
// than the main program's: its line for the first one outside them.
std::optional<FieldError> DistributionRefuses(const PageInputs& inputs) {
  // The rules get the texts as typed, not the numbers already read, so that a refusal can come in
  // the program's own wording.
  const struct {
    PageField field;
    NumberRule rule;
    std::u16string_view text;
  } numbers[] = {
      {PageField::kAlbum, AlbumRule(), inputs.album},
      {PageField::kPack, PackRule(), inputs.pack},
      {PageField::kRuns, RunsRule(), inputs.runs},
  };
  // The first refusal ends the loop. A run count of 0, for example, gives a result without options
  // but is refused here.
  for (const auto& number : numbers) {
    std::u16string problem;
    if (!NumberUnderRule(number.rule, number.text, problem))
      return FieldError{number.field, std::move(problem)};
  }
  return std::nullopt;
}

}  // namespace

// The number of pictures present is left out on purpose: given alone, it does not bring in the
// narrower rules. A start seed of "0" does count, since only the text is looked at.
bool PageInputs::AnyOption() const {
  return without_doubles || !pack_price.empty() || !order_rest.empty() ||
         !picture_price.empty() || !collectors.empty() || !packs.empty() ||
         !start_seed.empty();
}

std::u16string GroupedDecimal(int64_t value) {
  std::u16string digits = DecimalText(value);
  // A minus sign is no digit: "-12345" has six characters but five digits and becomes "-12.345".
  const size_t sign = value < 0 ? 1 : 0;
  if (digits.size() - sign < 5) return digits;
  // Works from the right, so a dot put in does not shift the places still to come: 536870909 gets
  // one at 6, then one at 3. The strict comparison stops there and keeps a dot from standing
  // before the first digit.
  for (size_t at = digits.size(); at > sign + 3; at -= 3)
    digits.insert(at - 3, 1, u'.');
  return digits;
}

std::variant<PageNumbers, FieldError> ReadPageInputs(const PageInputs& inputs) {
  PageNumbers page;
  const struct {
    PageField field;
    std::u16string_view text;
    // A reference into `page`, so the loop below stores each number directly in the result.
    int32_t& value;
  } fields[] = {
      {PageField::kAlbum, inputs.album, page.numbers.album_size},
      {PageField::kPack, inputs.pack, page.numbers.pack_size},
      {PageField::kRuns, inputs.runs, page.numbers.run_count},
  };
  // All three are read before any range is checked: with an album too large and runs of "x", the
  // runs are blamed.
  for (const auto& field : fields) {
    auto value = FieldValue(field.field, field.text);
    if (auto* error = std::get_if<FieldError>(&value)) return *error;
    field.value = std::get<int32_t>(value);
  }
  // Unlike the three numbers above, this field may stay empty and then means 0.
  int32_t present = 0;
  if (!inputs.present.empty()) {
    auto value = FieldValue(PageField::kPresent, inputs.present);
    if (auto* error = std::get_if<FieldError>(&value)) return *error;
    present = std::get<int32_t>(value);
  }
  // Has to come before the check of `present`, whose upper limit is the album size.
  try {
    CheckAlbumSize(page.numbers.album_size);
  } catch (const ERangeError&) {
    return AlbumSizeError();
  }
  // The full album is allowed. Negative values have to be stopped here, because the cast below
  // would turn -1 into 4294967295.
  if (present < 0 || present > page.numbers.album_size)
    return FieldError{PageField::kPresent,
                      u"Vorhanden sein können 0 bis " +
                          GroupedDecimal(page.numbers.album_size) +
                          u" Bilder, so viele hat das Album."};
  page.present = static_cast<uint32_t>(present);
  try {
    // Only the exception matters here; MakePageRuns asks again for the kind of runs.
    ClassifyRuns(page.numbers.album_size, page.numbers.pack_size,
                 page.numbers.run_count);
  } catch (const ERangeError&) {
    return RunsError(page.numbers);
  }
  // Without options the model keeps its defaults and the main program's wider rules are enough.
  if (!inputs.AnyOption()) return page;
  auto model = ReadOptions(inputs);
  if (auto* error = std::get_if<FieldError>(&model)) return *error;
  page.model = std::get<ModelOptions>(model);
  // Comes after ReadOptions, so a wrong option is named before a number that only the narrower
  // rules refuse.
  if (auto refused = DistributionRefuses(inputs)) return *refused;
  // Needs both the model and the numbers, hence last. Whatever the message says, it appears under
  // the box for packs without doubles.
  if (auto misfit = ModelMisfit(page.model, page.numbers))
    return FieldError{PageField::kWithoutDoubles,
                      std::move(misfit->error.message)};
  return page;
}

}  // namespace sammelbilder
