// The lines after the four report lines: mean and spread of the runs,
// median and the pack counts that 75, 90, 95 and 99 % of the runs did not
// exceed, the textbook expectation, and the histogram; and the CSV table.
#pragma once

#include <functional>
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

// The lines, without line ends. Requires at least one run.
std::vector<std::u16string> RunStatisticsLines(
    const PackDistribution& distribution, const PackMoments& expectation);

void WriteLines(Console& console, const std::vector<std::u16string>& lines);

// "Packungen;Läufe;Anteil;kumuliert", then one line for every pack count
// from the smallest to the largest (0 runs where none needed it), the
// shares as fractions with six decimals; each line handed to `line` with
// no line end. Requires at least one run.
void CsvTableLines(const PackDistribution& distribution,
                   const std::function<void(std::u16string_view)>& line);

}  // namespace sammelbilder
