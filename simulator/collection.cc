#include "simulator/collection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "console/errors.h"
#include "simulator/engine/collection_engine.h"
#include "simulator/engine/picture_range_runs.h"
#include "simulator/engine/run_chain.h"
#include "simulator/progress_line.h"
#include "simulator/report.h"
#include "simulator/run_strategy.h"

namespace sammelbilder {
namespace {

std::unique_ptr<CollectionEngine> MakeEngine(const SimulationSetup& setup,
                                             uint32_t album_size) {
  return setup.make_engine ? setup.make_engine(album_size)
                           : MakeCollectionEngine(album_size);
}

std::unique_ptr<CollectionEngine> CreateEngine(const SimulationSetup& setup,
                                               int32_t album_size) {
  if (album_size < 0 || album_size > kLargestAlbum) Raise(RangeError());
  try {
    return MakeEngine(setup, static_cast<uint32_t>(album_size));
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

// Runs made in pieces of this many, so that a progress line can count them.
constexpr uint64_t kRunsPerPiece = 4096;

PackStatistics WalkRunsInPieces(CollectionEngine& engine, RandomSource& random,
                                uint32_t album_size, uint32_t pack_size,
                                uint64_t run_count,
                                std::atomic<uint64_t>& runs_done) {
  PackStatistics statistics;
  while (statistics.run_count < run_count) {
    const uint64_t piece =
        std::min(kRunsPerPiece, run_count - statistics.run_count);
    statistics.Append(engine.Simulate(random, album_size, pack_size, piece));
    runs_done.fetch_add(piece, std::memory_order_relaxed);
  }
  return statistics;
}

// Many runs on several threads, each with an engine of its own: the engine
// made before the runs serves the first, the others are made as needed.
PackStatistics WalkChain(std::unique_ptr<CollectionEngine>& engine,
                         RandomSource& random, uint32_t album_size,
                         uint32_t pack_size, uint64_t run_count,
                         const SimulationSetup& setup,
                         std::atomic<uint64_t>& runs_done) {
  std::mutex spare_mutex;
  const EngineMaker make_engine = [&]() -> std::unique_ptr<CollectionEngine> {
    {
      std::lock_guard<std::mutex> lock(spare_mutex);
      if (engine) return std::move(engine);
    }
    return MakeEngine(setup, album_size);
  };
  return WalkRunChain(make_engine, album_size, pack_size, run_count, random,
                      setup.thread_count, &runs_done);
}

PackStatistics WalkAllRuns(std::unique_ptr<CollectionEngine>& engine,
                           RandomSource& random, uint32_t album_size,
                           uint32_t pack_size, uint64_t run_count,
                           const SimulationSetup& setup,
                           std::atomic<uint64_t>& runs_done) {
  switch (ChooseRunStrategy(album_size, run_count, setup.thread_count)) {
    case RunStrategy::kPictureRanges:
      return WalkRunsByPictureRanges(*engine, album_size, pack_size, run_count,
                                     random, setup.thread_count, &runs_done);
    case RunStrategy::kRunChain:
      return WalkChain(engine, random, album_size, pack_size, run_count, setup,
                       runs_done);
    case RunStrategy::kOneThread:
      break;
  }
  return WalkRunsInPieces(*engine, random, album_size, pack_size, run_count,
                          runs_done);
}

PackStatistics MakeRuns(std::unique_ptr<CollectionEngine>& engine,
                        RandomSource& random, int32_t album_size,
                        int32_t pack_size, int32_t run_count,
                        const SimulationSetup& setup) {
  PackStatistics statistics;
  if (run_count <= 0) return statistics;
  if (album_size == 0) {
    // A draw would have no picture to count.
    if (pack_size >= 1) Raise(RangeError());
    // The empty album is complete after the first, empty, pack.
    return PackStatistics{1, 1, run_count, static_cast<uint64_t>(run_count)};
  }
  // Packs that draw nothing would never complete the album.
  if (pack_size <= 0) Raise(RangeError());
  std::atomic<uint64_t> runs_done{0};
  std::unique_ptr<ProgressLine> progress;
  if (setup.progress_platform != nullptr)
    progress = std::make_unique<ProgressLine>(
        *setup.progress_platform, static_cast<uint64_t>(run_count), runs_done);
  try {
    return WalkAllRuns(engine, random, static_cast<uint32_t>(album_size),
                       static_cast<uint32_t>(pack_size),
                       static_cast<uint64_t>(run_count), setup, runs_done);
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

}  // namespace

void SimulateCollection(Console& console, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count, const SimulationSetup& setup) {
  std::unique_ptr<CollectionEngine> engine = CreateEngine(setup, album_size);
  PackStatistics statistics =
      MakeRuns(engine, random, album_size, pack_size, run_count, setup);
  WriteReport(console, statistics, run_count);
}

}  // namespace sammelbilder
