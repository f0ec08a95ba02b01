// The runs of the distribution program under the main program's range
// rules, with the progress line of long work.
#pragma once

#include <cstdint>

#include "console/platform.h"
#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/number_prompts.h"

namespace sammelbilder {

// For an album already checked and `present` pictures of it already there
// (0 .. album_size): no run for a run count of 0 or less, one pack a run for
// the empty album, no pack when every picture is there, else the runs of
// SimulateRuns on every usable processor. Raises ERangeError where
// the main program does, and EOutOfMemory when memory is refused.
PackDistribution MakeDistributionRuns(Platform& platform,
                                      const SimulationNumbers& numbers,
                                      uint32_t present);

}  // namespace sammelbilder
