/*
 * Cuts the range from the smallest to the largest pack count into equal classes, then adds each
 * entry's runs to the class its distance from the smallest count selects.
 */
#include "verteilung/histogram.h"

namespace sammelbilder {

std::vector<HistogramClass> HistogramClasses(
    const PackDistribution& distribution) {
  std::vector<HistogramClass> classes;
  if (distribution.empty()) return classes;
  const int64_t low = distribution.min_packs();
  const int64_t span = distribution.max_packs() - low + 1;
  // Both divisions round up: 518..558 spans 41 counts, so the width is 2 and 21 classes result.
  const int64_t width = (span + kMostClasses - 1) / kMostClasses;
  const int64_t count = (span + width - 1) / width;
  for (int64_t i = 0; i < count; ++i)
    classes.push_back({low + i * width, low + i * width + width - 1, 0});
  for (const PackDistribution::Entry& entry : distribution.entries())
    classes[(entry.packs - low) / width].runs += entry.runs;
  return classes;
}

}  // namespace sammelbilder
