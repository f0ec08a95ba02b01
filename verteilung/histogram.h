// The runs grouped into classes of equal width in whole packs, for the
// histogram on the console and in the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/tally/pack_distribution.h"

namespace sammelbilder {

struct HistogramClass {
  int64_t first_packs;  // the class holds first_packs .. last_packs
  int64_t last_packs;
  uint64_t runs;
};

// At most this many classes; at least half as many once the pack counts
// span that many values.
inline constexpr int64_t kMostClasses = 40;

// From the smallest pack count on, the narrowest width that needs no more
// than kMostClasses classes; the last class may reach beyond the largest
// count. No class for no run.
std::vector<HistogramClass> HistogramClasses(
    const PackDistribution& distribution);

}  // namespace sammelbilder
