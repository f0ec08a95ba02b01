// Following the true chain of runs through segments walked ahead of it.
#pragma once

#include <cstdint>
#include <span>

#include "simulator/engine/chain_segment.h"
#include "simulator/engine/collection_engine.h"
#include "simulator/engine/pack_statistics.h"

namespace sammelbilder {

// The part of the true chain that one pass through the segments took.
struct ChainStretch {
  PackStatistics statistics;
  ChainPosition end;  // where the next run starts
};

// Follows the true chain from `at` through `segments` (consecutive, in
// order) for at most `run_limit` runs, stopping at the first run start at or
// beyond the last segment's end. In each segment the chain is walked on
// `engine` until it reaches one of the segment's recorded run starts; from
// there on it is the segment's own chain, whose recorded runs are taken as
// they are. A chain that never meets the segment's is walked through it.
ChainStretch FollowChain(CollectionEngine& engine, RunShape shape,
                         std::span<const ChainSegment> segments,
                         ChainPosition at, uint64_t run_limit);

}  // namespace sammelbilder
