// Runs of a large album on several threads at once, one run at a time: each
// thread walks the same draws from the run's start but watches only the
// pictures of its own range, until that range is complete. The run ends with
// the pack that holds the latest of the ranges' completing draws, exactly
// where a walk of the whole album ends. The threads share one engine and its
// one set of marks; no range shares a memory word with another.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

// The album cut into at most `count` ranges of nearly equal width, each
// starting at a multiple of CollectionEngine::kRangeAlignment; together they
// cover pictures 0 .. album_size-1. Fewer, when the album is too small for
// `count` aligned ranges.
std::vector<PictureRange> SplitAlbum(uint32_t album_size, unsigned count);

// Makes `run_count` runs (at least 1) from where `random` stands, each split
// over up to `thread_count` threads, and leaves `random` after the last draw
// of the last pack. Adds 1 to `*runs_done` (when not null) as each run ends.
// `Runs` is PackStatistics, or CountedRuns for every pack count. Only the
// engine's missing pictures are walked.
template <typename Runs = PackStatistics>
Runs WalkRunsByPictureRanges(CollectionEngine& engine, uint64_t run_count,
                             RandomSource& random, unsigned thread_count,
                             std::atomic<uint64_t>* runs_done);

}  // namespace sammelbilder
