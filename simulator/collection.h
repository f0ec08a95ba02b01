// One simulation: run_count fillings of an album of album_size pictures
// with packs of pack_size, then the report.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/platform.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/random.h"
#include "simulator/run_rules.h"

namespace sammelbilder {

// How the runs are made; the report is the same for every setup.
struct SimulationSetup {
  unsigned thread_count = 1;
  // Where a progress line may be shown during long work; none when null.
  Platform* progress_platform = nullptr;
  // Makes an engine for the album and pack, on any thread; the program's
  // own when empty. Tests make it fail.
  EngineFactory make_engine;
};

// Raises ERangeError for a negative or too large album, for an empty album
// that would be drawn from, and for packs that draw nothing while runs are
// asked for (such a run would never end); EOutOfMemory when the marks cannot
// be had, before any run, or when memory is refused on the way; and
// whatever the report raises.
void SimulateCollection(Console& console, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count, const SimulationSetup& setup = {});

}  // namespace sammelbilder
