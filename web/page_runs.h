// The runs behind the page's result: the one place where the page calls the
// engine, so that it makes exactly the runs of both programs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "simulator/engine/tally/pack_distribution.h"
#include "web/page_inputs.h"

namespace sammelbilder {

struct PageRunsSetup {
  unsigned thread_count = 1;
  // Counts the runs done; the page reads it while the work goes on.
  std::atomic<uint64_t>* runs_done = nullptr;
  // Called on the working thread between pieces of work, with the runs done
  // so far, so that the page hears of progress from a single thread too.
  std::function<void(uint64_t runs_done)> between_pieces;
  // Adds the pictures ordered at the end of the runs; none when null.
  uint64_t* pictures_ordered = nullptr;
};

// Every run's pack count for numbers that ReadPageInputs accepted, as
// sammelbilder-verteilung makes them, with the options of its model. Raises
// EOutOfMemory when memory is refused.
PackDistribution MakePageRuns(const PageNumbers& page,
                              const PageRunsSetup& setup);

}  // namespace sammelbilder
