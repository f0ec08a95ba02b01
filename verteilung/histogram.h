// The runs grouped into classes of equal width in whole packs, for the
// histogram on the console and in the picture. A width is 1, 2 or 5 times
// a power of ten, and the classes start on its multiples ("500-549"); the
// few runs below the 0,1 % point and above the 99,9 % point are counted
// apart, so that a long tail does not squeeze the classes that matter.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/tally/pack_distribution.h"
#include "verteilung/run_statistics.h"

namespace sammelbilder {

struct HistogramClass {
  int64_t first_packs;  // the class holds first_packs .. last_packs
  int64_t last_packs;
  uint64_t runs;
};

struct Histogram {
  int64_t width = 1;
  std::vector<HistogramClass> classes;  // none for no run
  // Runs with fewer packs than the first class, more than the last one.
  uint64_t runs_below = 0;
  uint64_t runs_above = 0;
  uint64_t run_count = 0;
};

// Classes on the console when nothing else asks for another number.
inline constexpr unsigned kDefaultClasses = 25;

// The narrowest width of 1, 2 or 5 × 10^k whose classes, on its multiples,
// cover `low` .. `high` (low <= high) in at most `most_classes` (at least 1).
int64_t ClassWidthFor(int64_t low, int64_t high, unsigned most_classes);

// The smallest pack count N such that at least `per_mille` ‰ of the runs
// needed at most N packs. Requires at least one run.
inline int64_t PacksCoveringPerMille(const PackDistribution& distribution,
                                     uint32_t per_mille) {
  return PacksCoveringPart(distribution, per_mille, 1000);
}

// At most `most_classes` classes from the class of the 0,1 % point to that
// of the 99,9 % point, the runs beyond them in runs_below and runs_above.
Histogram MakeHistogram(const PackDistribution& distribution,
                        unsigned most_classes);

}  // namespace sammelbilder
