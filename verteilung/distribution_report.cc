#include "verteilung/distribution_report.h"

#include "console/decimal_text.h"
#include "verteilung/decimal_comma.h"
#include "verteilung/run_statistics.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

void WriteLine(Console& console, std::u16string_view text) {
  console.WriteText(text);
  console.WriteLineEnd();
  console.CheckIO();
}

std::u16string PacksText(int64_t packs) {
  return DecimalText(packs) +
         std::u16string(packs == 1 ? texts::kOnePack : texts::kPacks);
}

}  // namespace

void WriteRunStatistics(Console& console, const PackDistribution& distribution,
                        const PackMoments& expectation) {
  const RunMoments moments = MomentsOf(distribution);
  WriteLine(console, std::u16string(texts::kMean) +
                         DecimalCommaText(moments.mean, 1) +
                         std::u16string(texts::kStandardError) +
                         DecimalCommaText(moments.standard_error, 2) + u")");
  WriteLine(console, std::u16string(texts::kStandardDeviation) +
                         DecimalCommaText(moments.standard_deviation, 1));
  WriteLine(console, std::u16string(texts::kMedian) +
                         DecimalText(PacksCoveringShare(distribution, 50)));
  for (uint32_t percent : kShownShares) {
    WriteLine(console,
              DecimalText(percent) + std::u16string(texts::kShareOfRuns) +
                  PacksText(PacksCoveringShare(distribution, percent)));
  }
  WriteLine(console, std::u16string(texts::kExpectation) +
                         DecimalCommaText(expectation.mean, 2) +
                         std::u16string(texts::kExpectationSpread) +
                         DecimalCommaText(expectation.standard_deviation, 2) +
                         u")");
}

void WriteHistogram(Console& console,
                    const std::vector<std::u16string>& lines) {
  WriteLine(console, u"");
  WriteLine(console, texts::kHistogramHeading);
  for (const std::u16string& line : lines) WriteLine(console, line);
}

void WriteCsvTable(Console& console, const PackDistribution& distribution,
                   std::u16string_view line_end) {
  console.WriteText(texts::kCsvHeader);
  console.WriteText(line_end);
  console.CheckIO();
  for (const PackDistribution::Entry& entry : distribution.entries()) {
    console.WriteText(DecimalText(entry.packs) + u";" +
                      DecimalText(static_cast<int64_t>(entry.runs)));
    console.WriteText(line_end);
    console.CheckIO();
  }
  console.FlushOutput();
  console.CheckIO();
}

}  // namespace sammelbilder
