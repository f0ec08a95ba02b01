/*
 * Translates the checked numbers and the collection model into a RunRequest and has SimulateRuns
 * carry it out on the usable processors, keeping only the distribution of the result. The shorter
 * overload passes a default model and no place for the ordered pictures.
 */
#include "verteilung/distribution_runs.h"

#include <atomic>
#include <new>

#include "console/errors.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/progress_line.h"
#include "simulator/random.h"
#include "simulator/run_rules.h"

namespace sammelbilder {

PackDistribution MakeDistributionRuns(Platform& platform,
                                      const SimulationNumbers& numbers,
                                      uint32_t present) {
  return MakeDistributionRuns(platform, numbers, present, {}, nullptr);
}

PackDistribution MakeDistributionRuns(Platform& platform,
                                      const SimulationNumbers& numbers,
                                      uint32_t present,
                                      const DistributionModel& model,
                                      uint64_t* pictures_ordered) {
  // Leaves before the casts below, so a run count of 0 or less never becomes a huge unsigned one.
  // The distribution returned is empty and `*pictures_ordered` stays untouched.
  if (ClassifyRuns(numbers.album_size, numbers.pack_size, numbers.run_count) ==
      RunsAsked::kNone)
    return {};
  // Shared by the simulation and the progress line; declared before `progress`, so that it
  // outlives it.
  std::atomic<uint64_t> runs_done{0};
  RunRequest request;
  request.album_size = static_cast<uint32_t>(numbers.album_size);
  request.pack_size = static_cast<uint32_t>(numbers.pack_size);
  request.run_count = static_cast<uint64_t>(numbers.run_count);
  request.present = present;
  request.without_doubles = model.without_doubles;
  request.collectors = model.collectors;
  request.order_rest = model.order_rest;
  request.start_seed = model.start_seed;
  request.pictures_ordered = pictures_ordered;
  request.thread_count = platform.UsableProcessorCount();
  request.runs_done = &runs_done;
  ProgressLine progress(platform, request.run_count, runs_done);
  RandomSource random;
  try {
    return SimulateRuns<CountedRuns>(request, random).distribution;
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace sammelbilder
