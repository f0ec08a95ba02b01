/*
 * Goes round the recorded lap until the runs are used up, asking the finder before each pass
 * whether the chain has closed a cycle. Once one is found, its whole repetitions are added at a
 * stroke and only the remainder is followed.
 */
#include "simulator/engine/chain_laps.h"

#include "simulator/engine/chain_follow.h"
#include "simulator/engine/lap_cycle_finder.h"

namespace sammelbilder {

template <typename Runs>
Runs FollowLaps(CollectionEngine& engine,
                std::span<const BasicChainSegment<Runs>> segments,
                std::span<const BasicSegmentEntry<Runs>> entries,
                uint64_t lap_packs, ChainPosition& at, uint64_t run_count) {
  Runs statistics;
  uint64_t runs_left = run_count;
  LapCycleFinder<Runs> finder;
  bool cycle_added = false;
  while (runs_left > 0) {
    if (!cycle_added) {
      const Runs cycle = finder.CycleEndingAt(at.packs);
      if (cycle.run_count > 0) {
        // With 47 runs left and a cycle of 10, 4 cycles are added and 7 runs are still to follow.
        // The position stays put, since a whole cycle ends where it began.
        const uint64_t cycles = runs_left / cycle.run_count;
        statistics.Append(Repeated(cycle, cycles));
        runs_left -= cycles * cycle.run_count;
        cycle_added = true;
        continue;
      }
    }
    const BasicChainStretch<Runs> lap =
        FollowChain<Runs>(engine, segments, entries, at, runs_left);
    statistics.Append(lap.statistics);
    runs_left -= lap.statistics.run_count;
    at = lap.end;
    if (!cycle_added) finder.RecordLap(lap.statistics);
    // States repeat every lap, so the seed stays valid while the position returns to the range the
    // segments cover.
    at.packs %= lap_packs;
  }
  return statistics;
}

template PackStatistics FollowLaps(
    CollectionEngine&, std::span<const BasicChainSegment<PackStatistics>>,
    std::span<const BasicSegmentEntry<PackStatistics>>, uint64_t,
    ChainPosition&, uint64_t);
template DistributedRuns FollowLaps(
    CollectionEngine&, std::span<const BasicChainSegment<DistributedRuns>>,
    std::span<const BasicSegmentEntry<DistributedRuns>>, uint64_t,
    ChainPosition&, uint64_t);

}  // namespace sammelbilder
