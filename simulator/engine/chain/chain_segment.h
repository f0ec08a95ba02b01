// The pieces of a chain of runs: positions in the stream of packs, walks of
// runs from a position, and segments of the stream walked ahead of the true
// chain with their recorded run starts.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {

// A run start: packs from a fixed origin (itself a run start of the true
// chain) and the state there.
struct ChainPosition {
  uint64_t packs;
  uint32_t seed;
};

inline constexpr uint64_t kNoPackLimit = std::numeric_limits<uint64_t>::max();

// Everything of the chain is written once for both kinds of runs that a
// tally keeps (run_tally.h): PackStatistics, or CountedRuns.

// Walks up to `run_limit` runs (at least 1) from `at`, ending before a run
// that would start at `stop` packs or later (stop > at.packs), and moves `at`
// after the last one. Returns the runs' statistics.
template <typename Runs>
Runs WalkFrom(CollectionEngine& engine, ChainPosition& at, uint64_t run_limit,
              uint64_t stop = kNoPackLimit);

// A stretch of the stream from `first` to `last` packs, walked from its own
// first pack as if a run started there. Its runs are those that start before
// `last`; marks[0] is its start, marks.back() where its last run ends, and
// each mark's block holds the runs since the one before, and `runs` all of
// them. Mark positions (`packs`) count from the origin, not from `first`.
template <typename Runs>
struct BasicChainSegment {
  uint64_t first = 0;
  uint64_t last = 0;
  std::vector<BasicRunMark<Runs>> marks;
  Runs runs;
};
using ChainSegment = BasicChainSegment<PackStatistics>;

// Walks `segment` from the state `origin_seed` jumped to its first pack,
// recording its first `dense_marks` run starts and then one in every
// `sparse_interval`.
template <typename Runs>
void WalkSegment(CollectionEngine& engine, uint32_t origin_seed,
                 uint64_t dense_marks, uint64_t sparse_interval,
                 BasicChainSegment<Runs>& segment);

}  // namespace sammelbilder
