// Following the true chain of runs through segments walked ahead of it.
#pragma once

#include <cstdint>
#include <span>

#include "simulator/engine/chain/chain_segment.h"
#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// The stretch of the true chain that one pass through the segments took.
template <typename Runs>
struct BasicChainStretch {
  Runs statistics;
  ChainPosition end;  // where the next run starts
};
using ChainStretch = BasicChainStretch<PackStatistics>;

// The way into a segment from a run start before it or in it: the runs
// walked from `from` until the chain meets one of the segment's recorded
// run starts (walk.end is then that mark's position) or leaves the segment.
template <typename Runs>
struct BasicSegmentEntry {
  ChainPosition from;
  BasicChainStretch<Runs> walk;
};
using SegmentEntry = BasicSegmentEntry<PackStatistics>;

// Walks the entry into `segment` from `from` (usually where the segment
// before it ends), so that entries can be walked at once on several threads.
template <typename Runs>
BasicSegmentEntry<Runs> WalkIntoSegment(CollectionEngine& engine,
                                        const BasicChainSegment<Runs>& segment,
                                        ChainPosition from);

// Follows the true chain from `at` through `segments` (consecutive, in
// order) for at most `run_limit` runs, stopping at the first run start at or
// beyond the last segment's end. In each segment the chain is walked on
// `engine` until it reaches one of the segment's recorded run starts; from
// there on it is the segment's own chain, whose recorded runs are taken as
// they are. A chain that never meets the segment's is walked through it.
// Where the chain enters segment i at entries[i].from (entries may be fewer
// than segments, or none), that entry's walk is taken instead of walking.
template <typename Runs>
BasicChainStretch<Runs> FollowChain(
    CollectionEngine& engine, std::span<const BasicChainSegment<Runs>> segments,
    std::span<const BasicSegmentEntry<Runs>> entries, ChainPosition at,
    uint64_t run_limit);

}  // namespace sammelbilder
