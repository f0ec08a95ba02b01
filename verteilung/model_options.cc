/*
 * Turns the model options given as text into checked numbers, and uses these to choose the
 * textbook values, the report's entries and the picture. ReadModelOptions stops at the first
 * problem and returns it in place of the model; ModelMisfit then needs the album and pack sizes as
 * well, so it is a check of its own. TextbookFor's result is handed on to ReportModelFor and
 * PictureOfModel, which must get the same model and the same number of pictures present, as they
 * branch on plain() again.
 */
#include "verteilung/model_options.h"

#include "console/decimal_text.h"
#include "verteilung/distribution_picture.h"
#include "verteilung/expectation.h"
#include "verteilung/number_rules.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

// A value against its rule; the program names no help for it, the line
// says what is allowed.
std::optional<OptionProblem> UnderRule(ModelOption option,
                                       const NumberRule& rule,
                                       const std::u16string& text,
                                       uint32_t& value) {
  std::u16string problem;
  const std::optional<int32_t> number = NumberUnderRule(rule, text, problem);
  if (!number) return OptionProblem{option, {std::move(problem), false}};
  value = static_cast<uint32_t>(*number);
  return std::nullopt;
}

// An option that was not given is no problem and leaves `cents` empty, so the return value alone
// does not tell whether there is a price; callers look at `cents` for that.
std::optional<OptionProblem> AsCents(ModelOption option,
                                     std::u16string_view name,
                                     const std::optional<std::u16string>& text,
                                     std::optional<int64_t>& cents) {
  if (!text) return std::nullopt;
  std::u16string problem;
  cents = CentsOf(name, *text, problem);
  if (!cents) return OptionProblem{option, {std::move(problem), false}};
  return std::nullopt;
}

}  // namespace

std::variant<ModelOptions, OptionProblem> ReadModelOptions(
    const ProgramOptions& options) {
  ModelOptions model;
  model.runs.without_doubles = options.without_doubles;
  uint32_t value = 0;
  if (options.collectors) {
    if (auto problem = UnderRule(ModelOption::kCollectors, CollectorsRule(),
                                 *options.collectors, value))
      return *problem;
    model.runs.collectors = value;
  }
  if (options.order_rest) {
    if (auto problem = UnderRule(ModelOption::kOrderRest, OrderRestRule(),
                                 *options.order_rest, value))
      return *problem;
    // Kept twice: the runs get the bare number, while the optional in the model also records that
    // the option was given, which the price check below and the report rely on.
    model.order_rest = model.runs.order_rest = value;
  }
  if (options.packs) {
    if (auto problem =
            UnderRule(ModelOption::kPacks, PacksRule(), *options.packs, value))
      return *problem;
    model.packs = value;
  }
  if (options.start_seed) {
    std::u16string problem;
    model.runs.start_seed = StartSeedOf(*options.start_seed, problem);
    if (!model.runs.start_seed)
      return OptionProblem{ModelOption::kStartSeed,
                           {std::move(problem), false}};
  }
  if (auto problem = AsCents(ModelOption::kPackPrice, u"--preis",
                             options.pack_price, model.pack_cents))
    return *problem;
  if (auto problem = AsCents(ModelOption::kPicturePrice, u"--einzelpreis",
                             options.picture_price, model.picture_cents))
    return *problem;
  // Checked only after all the options are read, because it joins three of them. It asks whether
  // the rest and the pack price were given, not whether they are above zero.
  if (model.picture_cents && (!model.order_rest || !model.pack_cents))
    return OptionProblem{ModelOption::kPicturePrice,
                         {std::u16string(texts::kPicturePriceWithoutOrder)}};
  // Prices and pack counts belong to the report, which is not there when the CSV or the SVG goes
  // to standard output. If both were given, the pack price is the one named.
  if ((model.pack_cents || model.packs) &&
      (options.csv == kStandardOutputName ||
       options.svg == kStandardOutputName))
    return OptionProblem{
        model.pack_cents ? ModelOption::kPackPrice : ModelOption::kPacks,
        {std::u16string(texts::kReportOptionsWithoutReport)}};
  return model;
}

std::optional<OptionProblem> ModelMisfit(const ModelOptions& model,
                                         const SimulationNumbers& numbers) {
  // A pack without doubles holds at most every picture once, so a pack as large as the album still
  // passes and one picture more does not.
  if (!model.runs.without_doubles || numbers.pack_size <= numbers.album_size)
    return std::nullopt;
  return OptionProblem{ModelOption::kWithoutDoubles,
                       {std::u16string(texts::kPackLargerThanAlbum) +
                        GroupedInteger(numbers.pack_size) + u" > ALBUM " +
                        GroupedInteger(numbers.album_size) +
                        std::u16string(texts::kPackLargerThanAlbumEnd)}};
}

ModelTextbook TextbookFor(const SimulationNumbers& numbers, uint32_t present,
                          const ModelOptions& model) {
  ModelTextbook textbook;
  // For the plain model `textbook.model` stays empty, which therefore does not mean that no value
  // is known; ReportModelFor asks plain() first for this reason.
  if (model.plain()) {
    textbook.expectation = ExpectationFor(numbers, present);
    return textbook;
  }
  ExpectationModel expected;
  expected.album_size = static_cast<uint32_t>(numbers.album_size);
  expected.pack_size = static_cast<uint32_t>(numbers.pack_size);
  expected.present = present;
  expected.collectors = model.runs.collectors;
  expected.without_doubles = model.runs.without_doubles;
  expected.order_rest = model.runs.order_rest;
  textbook.model = ExpectedPacksOfModel(expected);
  if (textbook.model) textbook.expectation = textbook.model->moments;
  return textbook;
}

std::optional<std::u16string> StreamLine(const ModelOptions& model) {
  // A start seed of 0 is treated like none at all: neither gives a line.
  if (model.runs.start_seed.value_or(0) == 0) return std::nullopt;
  return std::u16string(texts::kStartSeed) +
         DecimalText(*model.runs.start_seed);
}

ReportModel ReportModelFor(const SimulationNumbers& numbers, uint32_t present,
                           const ModelOptions& model,
                           const ModelTextbook& textbook,
                           const PackDistribution& distribution,
                           uint64_t pictures_ordered) {
  ReportModel report;
  report.expectation_known = model.plain() || textbook.model.has_value();
  report.expectation_approximate =
      textbook.model && textbook.model->approximate;
  report.pack_cents = model.pack_cents;
  report.picture_cents = model.picture_cents;
  report.order_rest = model.order_rest;
  // Without runs there is no mean to give, and the division would be by zero.
  if (distribution.run_count() > 0)
    report.mean_ordered = static_cast<double>(pictures_ordered) /
                          static_cast<double>(distribution.run_count());
  report.collectors = model.runs.collectors;
  report.without_doubles = model.runs.without_doubles;
  report.packs = model.packs;
  // An empty survival must not reach ChanceDoneBy, which would answer 1, as if every run were
  // done. The plain model has no survival in its textbook, so its chain is computed here, up to
  // the largest exact album; otherwise the chance stays unset. The subtraction is unsigned:
  // `present` must not exceed the album size, or the number missing would wrap round.
  if (model.packs && textbook.model && !textbook.model->survival.empty())
    report.textbook_done = ChanceDoneBy(textbook.model->survival, *model.packs);
  else if (model.packs && model.plain() &&
           static_cast<uint32_t>(numbers.album_size) <= kLargestExactAlbum)
    report.textbook_done = ChanceDoneBy(
        PackSurvival(static_cast<uint32_t>(numbers.album_size),
                     static_cast<uint32_t>(numbers.pack_size),
                     static_cast<uint32_t>(numbers.album_size) - present),
        *model.packs);
  return report;
}

std::string PictureOfModel(const SimulationNumbers& numbers, uint32_t present,
                           const ModelOptions& model,
                           const ModelTextbook& textbook,
                           const PackDistribution& distribution) {
  if (model.plain())
    return Picture(numbers, present, distribution, textbook.expectation);
  // Gets the optional as it is, so the picture is also drawn for models whose textbook value is
  // not known.
  return ModelPicture(numbers, present, distribution, textbook.model,
                      model.runs);
}

}  // namespace sammelbilder
