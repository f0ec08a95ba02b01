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
  const unsigned __int128 millionths =
      (static_cast<unsigned __int128>(part) * 2000000 + whole) /
      (static_cast<unsigned __int128>(whole) * 2);
  std::u16string fraction =
      DecimalText(static_cast<int64_t>(millionths % 1000000));
  return DecimalText(static_cast<int64_t>(millionths / 1000000)) + u"," +
         std::u16string(6 - fraction.size(), u'0') + fraction;
}

}  // namespace

bool RunsTellShare(uint64_t runs, uint32_t percent) {
  return static_cast<unsigned __int128>(runs) * (100 - percent) >= 100;
}

std::vector<std::u16string> RunStatisticsLines(
    const PackDistribution& distribution, const PackMoments& expectation) {
  const RunMoments moments = MomentsOf(distribution);
  const uint64_t runs = distribution.run_count();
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
  lines.push_back(std::u16string(texts::kMedian) +
                  (RunsTellShare(runs, 50)
                       ? GroupedInteger(PacksCoveringShare(distribution, 50))
                       : std::u16string(texts::kTooFewRuns)));
  for (uint32_t percent : kShownShares) {
    lines.push_back(
        DecimalText(percent) +
        (RunsTellShare(runs, percent)
             ? std::u16string(texts::kShareOfRuns) +
                   PacksText(PacksCoveringShare(distribution, percent))
             : std::u16string(texts::kShareTooFew)));
  }
  lines.push_back(std::u16string(texts::kExpectation) +
                  GroupedDecimal(expectation.mean, 2) +
                  std::u16string(texts::kExpectationSpread) +
                  GroupedDecimal(expectation.standard_deviation, 2) + u")");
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
  auto entry = distribution.entries().begin();
  for (int64_t packs = distribution.min_packs();
       packs <= distribution.max_packs(); ++packs) {
    uint64_t here = 0;
    if (entry != distribution.entries().end() && entry->packs == packs)
      here = (entry++)->runs;
    covered += here;
    line(DecimalText(packs) + u";" + DecimalText(static_cast<int64_t>(here)) +
         u";" + SixDecimals(here, runs) + u";" + SixDecimals(covered, runs));
  }
}

}  // namespace sammelbilder
