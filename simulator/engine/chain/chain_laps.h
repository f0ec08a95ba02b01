// The true chain going round a whole lap of walked segments. The states at
// pack boundaries repeat after `lap_packs` packs, so the segments of one lap
// serve every lap: the chain enters each lap at a run start a little past
// the lap's start, and that entry alone fixes all that follows. Once an
// entry repeats, the laps from its first time on repeat for ever; whole
// cycles of them are added by arithmetic and only the rest is followed.
#pragma once

#include <cstdint>
#include <span>

#include "simulator/engine/chain/chain_follow.h"
#include "simulator/engine/chain/chain_segment.h"
#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/tally/counted_runs.h"

namespace sammelbilder {

// Follows the true chain from `at` (packs from the lap's start) for
// `run_count` runs through `segments`, which cover one lap from 0 to
// lap_packs, with their `entries` (as for FollowChain); leaves `at` where
// the next run starts, counted from the start of the lap it falls in.
template <typename Runs>
Runs FollowLaps(CollectionEngine& engine,
                std::span<const BasicChainSegment<Runs>> segments,
                std::span<const BasicSegmentEntry<Runs>> entries,
                uint64_t lap_packs, ChainPosition& at, uint64_t run_count);

}  // namespace sammelbilder
