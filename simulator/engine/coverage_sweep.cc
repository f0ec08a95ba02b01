/*
 * Reduces a list of long run starts to one entry per step index, the one with the largest
 * coverage.
 */
#include "simulator/engine/coverage_sweep.h"

namespace sammelbilder {

void KeepLargestCoverageOfEach(LongRunStarts& found) {
  std::sort(found.begin(), found.end(),
            [](const LongRunStart& a, const LongRunStart& b) {
              return a.step_index != b.step_index ? a.step_index < b.step_index
                                                  : a.coverage > b.coverage;
            });
  // std::unique keeps the first of equal neighbours, hence the descending coverage in the sort
  // above.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const LongRunStart& a, const LongRunStart& b) {
                            return a.step_index == b.step_index;
                          }),
              found.end());
}

}  // namespace sammelbilder
