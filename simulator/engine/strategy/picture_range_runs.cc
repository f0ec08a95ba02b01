/*
 * Cuts an album into aligned ranges once, then settles run after run over them in parallel. Each
 * range's completing draw is counted from the same seed, the one the tally holds; the latest of
 * them gives the run's packs and the seed after its last pack. The tally takes both before the
 * next run can start, so runs stay strictly in sequence and only the work within a run is shared
 * out. At least one picture must be missing.
 */
#include "simulator/engine/strategy/picture_range_runs.h"

#include <algorithm>

#include "simulator/engine/kernel/run_end.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/threads/worker_threads.h"

namespace sammelbilder {

std::vector<PictureRange> SplitAlbum(uint32_t album_size, unsigned count) {
  constexpr uint64_t kAlignment = CollectionEngine::kRangeAlignment;
  const uint64_t blocks = (uint64_t{album_size} + kAlignment - 1) / kAlignment;
  // Needs an album of at least 1 picture, or the upper bound would fall below the lower. No more
  // ranges than blocks means that each gets at least one block and none is empty.
  const uint64_t ranges = std::clamp<uint64_t>(count, 1, blocks);
  std::vector<PictureRange> split;
  uint32_t first = 0;
  for (uint64_t i = 1; i <= ranges; ++i) {
    // Album 1000 in 7 ranges has 16 blocks of 64: the ranges end after blocks 2, 4, 6, 9, 11, 13
    // and 16, and the last end is cut from 1024 to 1000.
    const uint64_t end_block = blocks * i / ranges;
    const uint32_t last = static_cast<uint32_t>(
        std::min<uint64_t>(end_block * kAlignment, album_size));
    split.push_back({first, last});
    first = last;
  }
  return split;
}

namespace {

// The draws of the run from `seed` up to the one that completed the album:
// the latest over the ranges.
uint64_t CompletingDraw(CollectionEngine& engine, uint32_t seed,
                        const std::vector<PictureRange>& ranges,
                        unsigned thread_count) {
  std::vector<uint64_t> completing(ranges.size());
  // Each task writes only its own element, so the results need no lock.
  ParallelFor(thread_count, ranges.size(), [&](size_t i) {
    completing[i] = engine.DrawsToCompleteRange(seed, ranges[i]);
  });
  return *std::max_element(completing.begin(), completing.end());
}

// The ranges of the pictures from `present` on, the first missing one: a
// range is cut there only at its start, so that still no two share a memory
// word.
std::vector<PictureRange> MissingRanges(std::vector<PictureRange> ranges,
                                        uint32_t present) {
  // With ranges 0-128, 128-256 and 256-384 and 300 pictures present, the first two go and the
  // third becomes 300-384.
  std::erase_if(
      ranges, [&](const PictureRange& range) { return range.last <= present; });
  if (!ranges.empty())
    ranges.front().first = std::max(ranges.front().first, present);
  return ranges;
}

}  // namespace

template <typename Runs>
Runs WalkRunsByPictureRanges(CollectionEngine& engine, uint64_t run_count,
                             RandomSource& random, unsigned thread_count,
                             std::atomic<uint64_t>* runs_done) {
  const uint32_t album_size = engine.album_size();
  const std::vector<PictureRange> ranges = MissingRanges(
      SplitAlbum(album_size, RangeCount(album_size, thread_count)),
      engine.missing_pictures().first);
  BasicRunTally<Runs> tally(random.seed(), run_count);
  RunEnd end;
  do {
    const uint32_t seed = tally.seed();
    end = EndOfRun(seed, CompletingDraw(engine, seed, ranges, thread_count),
                   engine.pack_size());
    // Relaxed order is enough for a bare count: no other data is published through it.
    if (runs_done != nullptr)
      runs_done->fetch_add(1, std::memory_order_relaxed);
  } while (tally.Take(end.packs, end.seed_after));
  random.set_seed(tally.seed());
  return tally.statistics();
}

template PackStatistics WalkRunsByPictureRanges(CollectionEngine&, uint64_t,
                                                RandomSource&, unsigned,
                                                std::atomic<uint64_t>*);
template CountedRuns WalkRunsByPictureRanges(CollectionEngine&, uint64_t,
                                             RandomSource&, unsigned,
                                             std::atomic<uint64_t>*);

}  // namespace sammelbilder
