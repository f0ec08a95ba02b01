// The collection model and its costs as the options of
// sammelbilder-verteilung give them: each value held to its rule, the
// options against each other and against the numbers, and what follows
// from them for the textbook, the report lines and the picture. The
// program and the web page both go through here, so that they refuse the
// same values with the same line and print the same lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/number_prompts.h"
#include "verteilung/distribution_report.h"
#include "verteilung/distribution_runs.h"
#include "verteilung/expectation_model.h"
#include "verteilung/program_options.h"

namespace sammelbilder {

// The options of the model, each the one a wrong value is blamed on.
enum class ModelOption {
  kWithoutDoubles,
  kPackPrice,
  kOrderRest,
  kPicturePrice,
  kCollectors,
  kPacks,
  kStartSeed,
};

struct ModelOptions {
  DistributionModel runs;
  std::optional<int64_t> pack_cents, picture_cents;
  std::optional<uint32_t> order_rest;
  std::optional<uint32_t> packs;

  // The plain album: no option changes what a run is (the stream may).
  bool plain() const {
    return !runs.without_doubles && runs.collectors == 1 && !order_rest;
  }
  // The runs of the main program itself: the plain album on its stream.
  bool main_program_runs() const {
    return plain() && runs.start_seed.value_or(0) == 0;
  }
};

// Wrong usage through an option: the option, and the program's line.
struct OptionProblem {
  ModelOption option;
  UsageError error;
};

// The options' texts checked in the program's order: each value by its
// rule, then the options against each other.
std::variant<ModelOptions, OptionProblem> ReadModelOptions(
    const ProgramOptions& options);

// What the model cannot do with these numbers: packs without doubles
// larger than the album.
std::optional<OptionProblem> ModelMisfit(const ModelOptions& model,
                                         const SimulationNumbers& numbers);

// The textbook values beside the runs: those of the plain album as
// without options, else those of the model where one is known.
struct ModelTextbook {
  PackMoments expectation;
  std::optional<ModelExpectation> model;
};
ModelTextbook TextbookFor(const SimulationNumbers& numbers, uint32_t present,
                          const ModelOptions& model);

// The line before the report that names a stream other than the main
// program's; nothing for that one.
std::optional<std::u16string> StreamLine(const ModelOptions& model);

// What the options add to the lines after the report, for runs that
// ordered `pictures_ordered` pictures in all.
ReportModel ReportModelFor(const SimulationNumbers& numbers, uint32_t present,
                           const ModelOptions& model,
                           const ModelTextbook& textbook,
                           const PackDistribution& distribution,
                           uint64_t pictures_ordered);

// The picture (--svg) of the runs.
std::string PictureOfModel(const SimulationNumbers& numbers, uint32_t present,
                           const ModelOptions& model,
                           const ModelTextbook& textbook,
                           const PackDistribution& distribution);

}  // namespace sammelbilder
