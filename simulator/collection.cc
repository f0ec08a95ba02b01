#include "simulator/collection.h"

#include <memory>
#include <new>

#include "console/errors.h"
#include "simulator/engine/collection_engine.h"
#include "simulator/report.h"

namespace sammelbilder {
namespace {

std::unique_ptr<CollectionEngine> CreateEngine(int32_t album_size) {
  if (album_size < 0 || album_size > kLargestAlbum) Raise(RangeError());
  try {
    return MakeCollectionEngine(static_cast<uint32_t>(album_size));
  } catch (const std::bad_alloc&) {
    Raise(EOutOfMemory());
  }
}

PackStatistics MakeRuns(CollectionEngine& engine, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count) {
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
  return engine.Simulate(random, static_cast<uint32_t>(album_size),
                         static_cast<uint32_t>(pack_size),
                         static_cast<uint32_t>(run_count));
}

}  // namespace

void SimulateCollection(Console& console, RandomSource& random,
                        int32_t album_size, int32_t pack_size,
                        int32_t run_count) {
  std::unique_ptr<CollectionEngine> engine = CreateEngine(album_size);
  PackStatistics statistics =
      MakeRuns(*engine, random, album_size, pack_size, run_count);
  WriteReport(console, statistics, run_count);
}

}  // namespace sammelbilder
