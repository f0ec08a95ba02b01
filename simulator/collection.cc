#include "simulator/collection.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "console/errors.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/simulate_runs.h"
#include "simulator/progress_line.h"
#include "simulator/report.h"

namespace sammelbilder {
namespace {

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

PackStatistics MakeRuns(std::unique_ptr<CollectionEngine> engine,
                        RandomSource& random, int32_t album_size,
                        int32_t pack_size, int32_t run_count,
                        const SimulationSetup& setup) {
  if (ClassifyRuns(album_size, pack_size, run_count) == RunsAsked::kNone)
    return {};
  std::atomic<uint64_t> runs_done{0};
  RunRequest request;
  request.album_size = static_cast<uint32_t>(album_size);
  request.pack_size = static_cast<uint32_t>(pack_size);
  request.run_count = static_cast<uint64_t>(run_count);
  request.thread_count = setup.thread_count;
  request.runs_done = &runs_done;
  // The engine made beforehand serves first.
  request.make_engine = [&](uint32_t album, uint32_t pack) {
    return engine ? std::move(engine) : MakeEngine(setup, album, pack);
  };
  std::unique_ptr<ProgressLine> progress;
  if (setup.progress_platform != nullptr)
    progress = std::make_unique<ProgressLine>(*setup.progress_platform,
                                              request.run_count, runs_done);
  try {
    return SimulateRuns<PackStatistics>(request, random);
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace

void SimulateCollection(Console& console, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count, const SimulationSetup& setup) {
  PackStatistics statistics =
      MakeRuns(CreateEngine(setup, album_size, pack_size), random, album_size,
               pack_size, run_count, setup);
  WriteReport(console, statistics, run_count);
}

}  // namespace sammelbilder
