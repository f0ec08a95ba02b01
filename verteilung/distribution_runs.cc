/*
 * Turns the three numbers into a distribution of packs per run. Cases whose answer is known
 * without drawing are entered directly; the others go to SimulateDistribution, while a progress
 * line follows its counter.
 */
#include "verteilung/distribution_runs.h"

#include <atomic>
#include <new>

#include "console/errors.h"
#include "simulator/progress_line.h"
#include "simulator/random.h"
#include "simulator/run_rules.h"
#include "verteilung/simulate_distribution.h"

namespace sammelbilder {
namespace {

PackDistribution DrawRuns(Platform& platform, const SimulationNumbers& numbers,
                          uint32_t present) {
  RandomSource random;
  std::atomic<uint64_t> runs_done{0};
  DistributionRequest request;
  request.album_size = static_cast<uint32_t>(numbers.album_size);
  request.pack_size = static_cast<uint32_t>(numbers.pack_size);
  request.run_count = static_cast<uint64_t>(numbers.run_count);
  request.present = present;
  request.random = &random;
  request.thread_count = platform.UsableProcessorCount();
  request.runs_done = &runs_done;
  // Declared after the counter it refers to, so it is destroyed first, on return as well as on an
  // exception.
  ProgressLine progress(platform, request.run_count, runs_done);
  try {
    return SimulateDistribution(request);
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace

PackDistribution MakeDistributionRuns(Platform& platform,
                                      const SimulationNumbers& numbers,
                                      uint32_t present) {
  PackDistribution distribution;
  // A negative count would become huge here, but the kNone case returns before the value is used.
  const uint64_t runs = static_cast<uint64_t>(numbers.run_count);
  switch (
      ClassifyRuns(numbers.album_size, numbers.pack_size, numbers.run_count)) {
    case RunsAsked::kNone:
      return distribution;
    case RunsAsked::kOnePackEach:
      distribution.Add(1, runs);
      return distribution;
    case RunsAsked::kDrawn:
      break;
  }
  // Has to come after the classification: an empty album also has present equal to its size, 0,
  // but counts one pack a run.
  if (present == static_cast<uint32_t>(numbers.album_size)) {
    distribution.Add(0, runs);  // nothing is missing: no pack to buy
    return distribution;
  }
  return DrawRuns(platform, numbers, present);
}

}  // namespace sammelbilder
