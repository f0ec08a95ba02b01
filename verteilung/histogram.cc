/*
 * Groups a distribution's pack counts into classes: MakeHistogram takes the 0,1 % and 99,9 %
 * points, lets ClassWidthFor choose the width between them, then adds each entry's runs to one
 * class or one tail.
 */
#include "verteilung/histogram.h"

#include <algorithm>

namespace sammelbilder {

int64_t ClassWidthFor(int64_t low, int64_t high, unsigned most_classes) {
  const int64_t most = std::max(1u, most_classes);
  for (int64_t power = 1;; power *= 10) {
    for (int64_t factor : {1, 2, 5}) {
      const int64_t width = factor * power;
      // Counts the multiples touched, not the span divided by the width: 518 to 1842 at width 50
      // touches classes 10 to 36, which is 27 and too many for 25, while width 100 gives 14.
      if (high / width - low / width + 1 <= most) return width;
    }
  }
}

Histogram MakeHistogram(const PackDistribution& distribution,
                        unsigned most_classes) {
  Histogram histogram;
  histogram.run_count = distribution.run_count();
  if (distribution.empty()) return histogram;
  const int64_t low = PacksCoveringPerMille(distribution, 1);
  const int64_t high = PacksCoveringPerMille(distribution, 999);
  const int64_t width = ClassWidthFor(low, high, most_classes);
  histogram.width = width;
  const int64_t first = low / width * width;
  const int64_t count = high / width - low / width + 1;
  for (int64_t i = 0; i < count; ++i)
    histogram.classes.push_back(
        {first + i * width, first + i * width + width - 1, 0});
  const int64_t last = histogram.classes.back().last_packs;
  for (const PackDistribution::Entry& entry : distribution.entries()) {
    if (entry.packs < first)
      histogram.runs_below += entry.runs;
    else if (entry.packs > last)
      histogram.runs_above += entry.runs;
    else
      histogram.classes[(entry.packs - first) / width].runs += entry.runs;
  }
  return histogram;
}

}  // namespace sammelbilder
