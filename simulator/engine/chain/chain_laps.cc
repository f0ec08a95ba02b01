/*
 * Walks the true chain lap after lap over one set of segments. RunsOfLaps drives the loop and
 * calls back for each lap it needs followed; the callback runs FollowChain from `at` and moves
 * `at` to the entry of the next lap.
 */
#include "simulator/engine/chain/chain_laps.h"

#include "simulator/engine/chain/chain_follow.h"
#include "simulator/engine/stream/lap_cycle_finder.h"

namespace sammelbilder {

template <typename Runs>
Runs FollowLaps(CollectionEngine& engine,
                std::span<const BasicChainSegment<Runs>> segments,
                std::span<const BasicSegmentEntry<Runs>> entries,
                uint64_t lap_packs, ChainPosition& at, uint64_t run_count) {
  return RunsOfLaps<Runs>(
      run_count, at.packs, [&](uint64_t, uint64_t runs_left) {
        const BasicChainStretch<Runs> lap =
            FollowChain<Runs>(engine, segments, entries, at, runs_left);
        // The next callback starts from this position, so it must be stored before returning.
        at = lap.end;
        // The chain stops at or beyond the lap's end: with a lap of 1000 packs, 1007 becomes 7 and
        // 1000 becomes 0. An end inside the lap, when the runs give out, stays as it is.
        at.packs %= lap_packs;
        return LapRuns<Runs>{lap.statistics, at.packs};
      });
}

template PackStatistics FollowLaps(
    CollectionEngine&, std::span<const BasicChainSegment<PackStatistics>>,
    std::span<const BasicSegmentEntry<PackStatistics>>, uint64_t,
    ChainPosition&, uint64_t);
template CountedRuns FollowLaps(CollectionEngine&,
                                std::span<const BasicChainSegment<CountedRuns>>,
                                std::span<const BasicSegmentEntry<CountedRuns>>,
                                uint64_t, ChainPosition&, uint64_t);

template ModelRuns<PackStatistics> FollowLaps(
    CollectionEngine&,
    std::span<const BasicChainSegment<ModelRuns<PackStatistics>>>,
    std::span<const BasicSegmentEntry<ModelRuns<PackStatistics>>>, uint64_t,
    ChainPosition&, uint64_t);
template ModelRuns<CountedRuns> FollowLaps(
    CollectionEngine&,
    std::span<const BasicChainSegment<ModelRuns<CountedRuns>>>,
    std::span<const BasicSegmentEntry<ModelRuns<CountedRuns>>>, uint64_t,
    ChainPosition&, uint64_t);

}  // namespace sammelbilder
