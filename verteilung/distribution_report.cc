/*
 * Turns the counted runs of a PackDistribution into German text, either a list of summary lines or
 * CSV rows. RunStatisticsLines computes the moments once, words each figure or says that there are
 * too few runs for it, and ends with AddModelLines, which appends what the options in ReportModel
 * call for. Lines are built without line ends: WriteLines adds them on the console, while
 * CsvTableLines hands each row to its callback as soon as it is made and collects nothing.
 */
#include "verteilung/distribution_report.h"

#include "console/decimal_text.h"
#include "verteilung/decimal_comma.h"
#include "verteilung/run_statistics.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

std::u16string PacksText(int64_t packs) {
  return GroupedInteger(packs) +
         std::u16string(packs == 1 ? texts::kOnePack : texts::kPacks);
}

// `part` / `whole` with six decimals, rounded half up in whole numbers, so
// that the same counts give the same text everywhere: "0,013600".
std::u16string SixDecimals(uint64_t part, uint64_t whole) {
  // Adding `whole` before dividing by twice `whole` does the rounding: 2 of 3 gives 4000003 / 6 =
  // 666667, so "0,666667". The 128-bit type keeps the product with 2000000 from overflowing for
  // large run counts. `whole` must not be 0.
  const unsigned __int128 millionths =
      (static_cast<unsigned __int128>(part) * 2000000 + whole) /
      (static_cast<unsigned __int128>(whole) * 2);
  std::u16string fraction =
      DecimalText(static_cast<int64_t>(millionths % 1000000));
  // The fraction loses its leading zeros as a number, so they are put back: 13600 has five digits
  // and becomes "013600".
  return DecimalText(static_cast<int64_t>(millionths / 1000000)) + u"," +
         std::u16string(6 - fraction.size(), u'0') + fraction;
}

// The cost of a line of `packs` packs, when a pack has a price.
std::u16string CostOf(const ReportModel& model, int64_t packs) {
  if (!model.pack_cents) return u"";
  int64_t cents = packs * *model.pack_cents;
  // The order is charged once per line and at its full size, whatever `packs` is: 10 packs at 100
  // cents with a rest of 50 pictures at 20 cents cost 1000 + 1000 = 2000 cents.
  if (model.picture_cents && model.order_rest)
    cents += int64_t{*model.order_rest} * *model.picture_cents;
  return std::u16string(texts::kCostSeparator) + EuroText(cents);
}

// The runs done with at most `packs` packs.
uint64_t RunsDoneBy(const PackDistribution& distribution, int64_t packs) {
  uint64_t done = 0;
  for (const auto& entry : distribution.entries())
    if (entry.packs <= packs) done += entry.runs;
  return done;
}

void AddModelLines(const PackDistribution& distribution, double mean,
                   const ReportModel& model,
                   std::vector<std::u16string>& lines) {
  if (model.pack_cents) {
    double cents = mean * static_cast<double>(*model.pack_cents);
    // Unlike CostOf, the mean cost uses the average number of pictures ordered; mean_ordered stays
    // 0 unless the caller sets it, and then adds nothing.
    if (model.picture_cents)
      cents += model.mean_ordered * static_cast<double>(*model.picture_cents);
    lines.push_back(std::u16string(texts::kMeanCost) +
                    GroupedDecimal(cents / 100, 2) +
                    std::u16string(texts::kEuro));
  }
  if (model.order_rest)
    lines.push_back(std::u16string(texts::kMeanOrdered) +
                    GroupedDecimal(model.mean_ordered, 1) +
                    std::u16string(texts::kPictures));
  if (model.collectors > 1)
    lines.push_back(std::u16string(texts::kPacksPerCollector) +
                    GroupedDecimal(mean / model.collectors, 1));
  if (model.packs) {
    const uint64_t runs = distribution.run_count();
    // The measured share comes from the runs themselves; the textbook's chance, a fraction from 0
    // to 1, is scaled to percent and put beside it in brackets.
    const uint64_t done = RunsDoneBy(distribution, *model.packs);
    std::u16string line =
        std::u16string(texts::kFullWith) + PacksText(*model.packs) +
        std::u16string(texts::kFullWithEnd) +
        GroupedDecimal(
            100.0 * static_cast<double>(done) / static_cast<double>(runs), 1) +
        std::u16string(texts::kShareOfAllRuns);
    if (model.textbook_done)
      line += std::u16string(model.without_doubles
                                 ? texts::kTextbookShareWithoutDoubles
                                 : texts::kTextbookShare) +
              GroupedDecimal(100 * *model.textbook_done, 1) + u" %)";
    lines.push_back(line);
  }
}

}  // namespace

std::u16string EuroText(int64_t cents) {
  const int64_t rest = cents % 100;
  // The remainder needs its own zero: 5 cents are 0 euros and rest 5, written "0,05".
  return GroupedInteger(cents / 100) + u"," + (rest < 10 ? u"0" : u"") +
         DecimalText(rest) + std::u16string(texts::kEuro);
}

bool RunsTellShare(uint64_t runs, uint32_t percent) {
  // The division of the rule is multiplied out, so nothing is rounded: 75 % needs 4 runs (4 · 25 =
  // 100), 95 % needs 20. `percent` must not exceed 100, because the unsigned difference would
  // wrap.
  return static_cast<unsigned __int128>(runs) * (100 - percent) >= 100;
}

std::vector<std::u16string> RunStatisticsLines(
    const PackDistribution& distribution, const PackMoments& expectation,
    const ReportModel& model) {
  const RunMoments moments = MomentsOf(distribution);
  const uint64_t runs = distribution.run_count();
  // A single run has a mean but no spread, so both spread figures are replaced by text below two
  // runs.
  const bool spread = runs >= 2;
  std::vector<std::u16string> lines;
  lines.push_back(std::u16string(texts::kMean) +
                  GroupedDecimal(moments.mean, 1) +
                  (spread ? std::u16string(texts::kStandardError) +
                                GroupedDecimal(moments.standard_error, 2) + u")"
                          : std::u16string(texts::kStandardErrorTooFew)));
  lines.push_back(std::u16string(texts::kStandardDeviation) +
                  (spread ? GroupedDecimal(moments.standard_deviation, 1)
                          : std::u16string(texts::kTooFewRuns)));
  if (RunsTellShare(runs, 50)) {
    const int64_t median = PacksCoveringShare(distribution, 50);
    lines.push_back(std::u16string(texts::kMedian) + GroupedInteger(median) +
                    CostOf(model, median));
  } else {
    lines.push_back(std::u16string(texts::kMedian) +
                    std::u16string(texts::kTooFewRuns));
  }
  for (uint32_t percent : kShownShares) {
    lines.push_back(
        DecimalText(percent) +
        (RunsTellShare(runs, percent)
             ? std::u16string(texts::kShareOfRuns) +
                   PacksText(PacksCoveringShare(distribution, percent)) +
                   CostOf(model, PacksCoveringShare(distribution, percent))
             : std::u16string(texts::kShareTooFew)));
  }
  // Tested before expectation_known, which is true by default: an approximate value has only a
  // mean, and the other branch would print a standard deviation as well.
  if (model.expectation_approximate) {
    lines.push_back(
        std::u16string(model.without_doubles ? texts::kExpectationWithoutDoubles
                                             : texts::kExpectation) +
        std::u16string(texts::kAbout) + GroupedDecimal(expectation.mean, 2));
  } else if (model.expectation_known) {
    lines.push_back(std::u16string(model.without_doubles
                                       ? texts::kExpectationWithoutDoubles
                                       : texts::kExpectation) +
                    GroupedDecimal(expectation.mean, 2) +
                    std::u16string(texts::kExpectationSpread) +
                    GroupedDecimal(expectation.standard_deviation, 2) + u")");
  }
  AddModelLines(distribution, moments.mean, model, lines);
  return lines;
}

void WriteLines(Console& console, const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines) {
    console.WriteText(line);
    console.WriteLineEnd();
    console.CheckIO();
  }
}

void CsvTableLines(const PackDistribution& distribution,
                   const std::function<void(std::u16string_view)>& line) {
  line(texts::kCsvHeader);
  const uint64_t runs = distribution.run_count();
  uint64_t covered = 0;
  // One pass suffices because the entries are taken to be in ascending order of packs, one per
  // count. The iterator moves on only when its count is reached; an entry out of order would hold
  // it there and leave the later rows at 0.
  auto entry = distribution.entries().begin();
  for (int64_t packs = distribution.min_packs();
       packs <= distribution.max_packs(); ++packs) {
    uint64_t here = 0;
    if (entry != distribution.entries().end() && entry->packs == packs)
      here = (entry++)->runs;
    covered += here;
    // The cumulative share is formed from the running count, not from rounded shares, so rounding
    // errors don't add up: 1 run at 5 packs and 2 at 7 give 0,333333 for 5 and 6, then exactly
    // 1,000000.
    line(DecimalText(packs) + u";" + DecimalText(static_cast<int64_t>(here)) +
         u";" + SixDecimals(here, runs) + u";" + SixDecimals(covered, runs));
  }
}

}  // namespace sammelbilder
