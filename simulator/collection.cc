#include "simulator/collection.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "console/errors.h"
#include "simulator/engine/sweep/coverage_runs.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/one_pack_runs.h"
#include "simulator/engine/strategy/picture_range_runs.h"
#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/strategy/runs_in_pieces.h"
#include "simulator/progress_line.h"
#include "simulator/report.h"

namespace sammelbilder {
namespace {

// The album and pack of a simulation that draws: at least two pictures and
// one draw a pack.
struct DrawnRuns {
  uint32_t album_size;
  uint32_t pack_size;
  uint64_t run_count;
};

std::unique_ptr<CollectionEngine> MakeEngine(const SimulationSetup& setup,
                                             uint32_t album_size,
                                             uint32_t pack_size) {
  return setup.make_engine ? setup.make_engine(album_size, pack_size)
                           : MakeCollectionEngine(album_size, pack_size);
}

// The marks of the album are had before the runs are looked at, so that an
// album too large for the memory is refused whatever the runs. Albums of no
// picture or one need none. Packs that draw nothing are refused only once
// runs are asked for; their engine is made for packs of one draw and never
// runs.
std::unique_ptr<CollectionEngine> CreateEngine(const SimulationSetup& setup,
                                               int32_t album_size,
                                               int32_t pack_size) {
  CheckAlbumSize(album_size);
  if (album_size < 2) return nullptr;
  try {
    return MakeEngine(setup, static_cast<uint32_t>(album_size),
                      static_cast<uint32_t>(std::max(pack_size, 1)));
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

// Many runs on several threads, each with an engine of its own: the engine
// made before the runs serves the first, the others are made as needed.
PackStatistics MakeChainedRuns(std::unique_ptr<CollectionEngine>& engine,
                               RandomSource& random, const DrawnRuns& runs,
                               const SimulationSetup& setup,
                               std::atomic<uint64_t>& runs_done) {
  std::mutex spare_mutex;
  const EngineMaker make_engine = [&]() -> std::unique_ptr<CollectionEngine> {
    {
      std::lock_guard<std::mutex> lock(spare_mutex);
      if (engine) return std::move(engine);
    }
    return MakeEngine(setup, runs.album_size, runs.pack_size);
  };
  return WalkRunChain(make_engine, runs.run_count, random, setup.thread_count,
                      &runs_done);
}

PackStatistics MakeDrawnRuns(std::unique_ptr<CollectionEngine>& engine,
                             RandomSource& random, const DrawnRuns& runs,
                             const SimulationSetup& setup,
                             std::atomic<uint64_t>& runs_done) {
  switch (ChooseRunStrategy(runs.album_size, runs.pack_size, runs.run_count,
                            setup.thread_count)) {
    case RunStrategy::kPictureRanges:
      return WalkRunsByPictureRanges(*engine, runs.run_count, random,
                                     setup.thread_count, &runs_done);
    case RunStrategy::kCoverageSweep:
      if (auto swept = MakeRunsByCoverage(
              {runs.album_size, runs.pack_size, runs.run_count}, random,
              setup.thread_count, &runs_done))
        return *swept;
      // Too many gaps to keep: the chain makes the runs.
      [[fallthrough]];
    case RunStrategy::kRunChain:
      return MakeChainedRuns(engine, random, runs, setup, runs_done);
    case RunStrategy::kOneThread:
      break;
  }
  return MakeRunsInPieces<PackStatistics>(*engine, random, runs.run_count,
                                          &runs_done);
}

PackStatistics MakeRuns(std::unique_ptr<CollectionEngine>& engine,
                        RandomSource& random, int32_t album_size,
                        int32_t pack_size, int32_t run_count,
                        const SimulationSetup& setup) {
  const uint64_t runs = static_cast<uint64_t>(run_count);
  switch (ClassifyRuns(album_size, pack_size, run_count)) {
    case RunsAsked::kNone:
      return {};
    case RunsAsked::kOnePackEach:
      return OnePackRuns(runs, 0, random);
    case RunsAsked::kDrawn:
      break;
  }
  if (album_size == 1)
    return OnePackRuns(runs, static_cast<uint32_t>(pack_size), random);
  std::atomic<uint64_t> runs_done{0};
  std::unique_ptr<ProgressLine> progress;
  if (setup.progress_platform != nullptr)
    progress = std::make_unique<ProgressLine>(*setup.progress_platform, runs,
                                              runs_done);
  try {
    return MakeDrawnRuns(engine, random,
                         {static_cast<uint32_t>(album_size),
                          static_cast<uint32_t>(pack_size), runs},
                         setup, runs_done);
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace

void SimulateCollection(Console& console, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count, const SimulationSetup& setup) {
  std::unique_ptr<CollectionEngine> engine =
      CreateEngine(setup, album_size, pack_size);
  PackStatistics statistics =
      MakeRuns(engine, random, album_size, pack_size, run_count, setup);
  WriteReport(console, statistics, run_count);
}

}  // namespace sammelbilder
