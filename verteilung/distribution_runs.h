// The runs of the distribution program under the main program's range
// rules, with the progress line of long work.
#pragma once

#include <cstdint>
#include <optional>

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

// The collection beyond the plain album and the stream's start, as the
// options give them.
struct DistributionModel {
  bool without_doubles = false;
  uint32_t collectors = 1;
  uint32_t order_rest = 0;
  std::optional<uint32_t> start_seed;
};

// The same for a model; adds the pictures ordered at the end of the runs
// to `*pictures_ordered`.
PackDistribution MakeDistributionRuns(Platform& platform,
                                      const SimulationNumbers& numbers,
                                      uint32_t present,
                                      const DistributionModel& model,
                                      uint64_t* pictures_ordered);

}  // namespace sammelbilder
