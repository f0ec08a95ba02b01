// The lines after the four report lines: mean and spread of the runs,
// median and the pack counts that 75, 90, 95 and 99 % of the runs did not
// exceed, the textbook expectation, and the histogram.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "simulator/engine/tally/pack_distribution.h"
#include "verteilung/expectation.h"
#include "verteilung/histogram_text.h"

namespace sammelbilder {

// The shares of the runs whose pack counts are shown, in percent.
inline constexpr uint32_t kShownShares[] = {75, 90, 95, 99};

// Requires at least one run.
void WriteRunStatistics(Console& console, const PackDistribution& distribution,
                        const PackMoments& expectation);

void WriteHistogram(Console& console, const std::vector<std::u16string>& lines);

// "Packungen;Läufe", then "N;COUNT" for every pack count, each line ended
// by `line_end`.
void WriteCsvTable(Console& console, const PackDistribution& distribution,
                   std::u16string_view line_end);

}  // namespace sammelbilder
