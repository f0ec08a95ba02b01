// The lines after the four report lines: mean and spread of the runs,
// median and the pack counts that 75, 90, 95 and 99 % of the runs did not
// exceed, the textbook expectation, and the histogram; and the CSV table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "simulator/engine/tally/pack_distribution.h"
#include "verteilung/expectation.h"

namespace sammelbilder {

// The shares of the runs whose pack counts are shown, in percent.
inline constexpr uint32_t kShownShares[] = {75, 90, 95, 99};

// Whether `runs` runs tell the P % point: at least 100 / (100 − P) of them
// (the median needs 2, the 99 % point 100), so that the point is not
// simply the largest run.
bool RunsTellShare(uint64_t runs, uint32_t percent);

// What the options of the collection model add to the lines.
struct ReportModel {
  // The textbook line: left out where no value is known, the mean alone
  // after "etwa" where it is approximate.
  bool expectation_known = true;
  bool expectation_approximate = false;
  // Prices in cents: every pack line shows its cost, and a line the mean
  // cost. The pack lines count the order at its largest, order_rest
  // pictures, so that they stay bounds as their packs are.
  std::optional<int64_t> pack_cents;
  std::optional<int64_t> picture_cents;
  // With --nachkauf: the pictures ordered per run on average.
  std::optional<uint32_t> order_rest;
  double mean_ordered = 0;
  uint32_t collectors = 1;
  // Packs without doubles: the textbook values are of such packs, whose
  // draws are not independent.
  bool without_doubles = false;
  // With --packungen: the runs done by then, and the textbook's chance
  // where one is computed.
  std::optional<uint32_t> packs;
  std::optional<double> textbook_done;
};

// The lines, without line ends. Requires at least one run.
std::vector<std::u16string> RunStatisticsLines(
    const PackDistribution& distribution, const PackMoments& expectation,
    const ReportModel& model = {});

// "1004,40 €": `cents` with its whole euros grouped as the other numbers.
std::u16string EuroText(int64_t cents);

void WriteLines(Console& console, const std::vector<std::u16string>& lines);

// "Packungen;Läufe;Anteil;kumuliert", then one line for every pack count
// from the smallest to the largest (0 runs where none needed it), the
// shares as fractions with six decimals; each line handed to `line` with
// no line end. Requires at least one run.
void CsvTableLines(const PackDistribution& distribution,
                   const std::function<void(std::u16string_view)>& line);

}  // namespace sammelbilder
