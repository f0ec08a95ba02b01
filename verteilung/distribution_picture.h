// The histogram picture for the runs of the three numbers, and the
// textbook expectation beside them: shared by the program's --svg and the
// web page, so that both draw the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/number_prompts.h"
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
// mean where one is known, its distribution where the chain gives it,
// named for packs without doubles where those are the model's.
std::string ModelPicture(const SimulationNumbers& numbers, uint32_t present,
                         const PackDistribution& distribution,
                         const std::optional<ModelExpectation>& expectation,
                         bool without_doubles);

}  // namespace sammelbilder
