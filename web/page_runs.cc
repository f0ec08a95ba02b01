#include "web/page_runs.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "console/errors.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/random.h"
#include "simulator/run_rules.h"

namespace sammelbilder {
namespace {

// A piece takes about this long, so that the bar moves a few times a second
// and a piece costs nothing beside the runs.
constexpr std::chrono::milliseconds kPieceTime{100};

// Runs walked one after the other on one thread can be cut into pieces
// anywhere: each piece starts where the last one left the stream, so the
// pieces make exactly the runs of one call. Every other way (the chain with
// its laps, the coverage sweep, picture ranges) is made in one call, which
// counts its runs on `runs_done` as it goes; so are the runs that draw
// nothing. A model beyond the plain album has its one walk, on one thread
// when there is one.
bool MadeInPieces(const RunRequest& request) {
  if (request.without_doubles || request.collectors != 1 ||
      request.order_rest != 0)
    return request.thread_count == 1;
  return request.album_size >= 2 && request.present < request.album_size &&
         ChooseRunStrategy(request.album_size, request.pack_size,
                           request.run_count,
                           request.thread_count) == RunStrategy::kOneThread;
}

PackDistribution Runs(RunRequest request, const PageRunsSetup& setup) {
  RandomSource random;
  if (!MadeInPieces(request) || !setup.between_pieces)
    return SimulateRuns<CountedRuns>(request, random).distribution;
  const uint64_t run_count = request.run_count;
  PackDistribution distribution;
  uint64_t piece = 1;
  while (distribution.run_count() < run_count) {
    request.run_count = std::min(piece, run_count - distribution.run_count());
    const auto start = std::chrono::steady_clock::now();
    distribution.Append(
        SimulateRuns<CountedRuns>(request, random).distribution);
    // The stream goes on from where this piece left it.
    request.start_seed.reset();
    if (std::chrono::steady_clock::now() - start < kPieceTime / 2) piece *= 2;
    setup.between_pieces(distribution.run_count());
  }
  return distribution;
}

}  // namespace

PackDistribution MakePageRuns(const PageNumbers& page,
                              const PageRunsSetup& setup) {
  const SimulationNumbers& numbers = page.numbers;
  if (ClassifyRuns(numbers.album_size, numbers.pack_size, numbers.run_count) ==
      RunsAsked::kNone)
    return {};
  RunRequest request;
  request.album_size = static_cast<uint32_t>(numbers.album_size);
  request.pack_size = static_cast<uint32_t>(numbers.pack_size);
  request.run_count = static_cast<uint64_t>(numbers.run_count);
  request.present = page.present;
  request.without_doubles = page.model.runs.without_doubles;
  request.collectors = page.model.runs.collectors;
  request.order_rest = page.model.runs.order_rest;
  request.start_seed = page.model.runs.start_seed;
  request.pictures_ordered = setup.pictures_ordered;
  request.thread_count = std::max(setup.thread_count, 1u);
  request.runs_done = setup.runs_done;
  try {
    return Runs(request, setup);
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace sammelbilder
