// The three numbers of a simulation asked for on the console, one prompt
// each, as both programs ask for them when the command line holds none.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace sammelbilder {

struct SimulationNumbers {
  int32_t album_size = 0;
  int32_t pack_size = 0;
  int32_t run_count = 0;
};

// "Bilder pro Album: ", "Bilder pro Packung: ", "anzahl der Simulationen: ",
// each answered by one number on a line of its own; raises EInOutError for
// a line that holds no number (after discarding it) and for a failed
// console operation.
SimulationNumbers AskForSimulationNumbers(Console& console);

}  // namespace sammelbilder
