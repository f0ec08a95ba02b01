// The four-line result block: "Ergebnis:", the smallest and the largest
// pack count, and the average rounded half to even.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// total / runs rounded to the nearest integer, an exact half to the even
// one; computed exactly in integers. Requires runs != 0.
int64_t RoundedAverage(int64_t total, int32_t runs);

// Writes the report. With no run asked for (run_count 0) the average is 0/0:
// the first three lines stand and EInvalidOp is raised instead of the fourth.
void WriteReport(Console& console, const PackStatistics& statistics,
                 int32_t run_count);

}  // namespace sammelbilder
