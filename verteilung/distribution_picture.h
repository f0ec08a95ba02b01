// The histogram picture for the runs of the three numbers, and the
// textbook expectation beside them: shared by the program's --svg and the
// web page, so that both draw the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/number_prompts.h"
#include "verteilung/distribution_runs.h"
#include "verteilung/expectation.h"
#include "verteilung/expectation_model.h"

namespace sammelbilder {

// The textbook packs for the runs asked: an album with nothing missing
// needs none.
PackMoments ExpectationFor(const SimulationNumbers& numbers, uint32_t present);

// The whole SVG document of the runs, UTF-8.
std::string Picture(const SimulationNumbers& numbers, uint32_t present,
                    const PackDistribution& distribution,
                    const PackMoments& expectation);

// The same for a collection model beyond the plain album: its textbook
// mean where one is known, its distribution where the chain gives it, the
// model named in the title ("640 Bilder, 5 pro Packung ohne Doppelte, 4
// Sammler, 50 nachbestellt, 1000 Läufe") and for packs without doubles in
// the legend.
std::string ModelPicture(const SimulationNumbers& numbers, uint32_t present,
                         const PackDistribution& distribution,
                         const std::optional<ModelExpectation>& expectation,
                         const DistributionModel& model);

}  // namespace sammelbilder
