// What the histogram picture shows for the runs of the three numbers, and
// the textbook expectation beside them: shared by the program's --svg file
// and the web page, so that both draw the same picture.
#pragma once

#include <cstdint>
#include <optional>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/number_prompts.h"
#include "verteilung/expectation.h"
#include "verteilung/svg_picture.h"

namespace sammelbilder {

// The textbook packs for the runs asked: the empty album is complete after
// one pack, an album with nothing missing after none.
PackMoments ExpectationFor(const SimulationNumbers& numbers, uint32_t present);

// The title, the classes and the marks of the picture; `expectation` is
// left out when there is none.
PictureContent DistributionPicture(
    const SimulationNumbers& numbers, uint32_t present,
    const PackDistribution& distribution,
    const std::optional<PackMoments>& expectation);

}  // namespace sammelbilder
