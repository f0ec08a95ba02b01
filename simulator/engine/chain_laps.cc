#include "simulator/engine/chain_laps.h"

#include <unordered_map>
#include <vector>

#include "simulator/engine/chain_follow.h"

namespace sammelbilder {
namespace {

// Laps remembered while looking for a repeated entry; a chain whose laps
// have not repeated by then is followed lap by lap, which is exact, only
// slower.
constexpr size_t kMaxLapsRemembered = size_t{1} << 16;

// Remembers each lap's entry and runs until an entry comes round again.
template <typename Runs>
class LapCycleFinder {
 public:
  // Records a lap entered at `entry`; returns the statistics of one cycle
  // if this entry was seen before, else an empty statistics.
  Runs CycleEndingAt(uint64_t entry) {
    if (laps_.size() >= kMaxLapsRemembered) return {};
    auto [seen, fresh] = lap_of_entry_.emplace(entry, laps_.size());
    if (fresh) return {};
    Runs cycle;
    for (size_t lap = seen->second; lap < laps_.size(); ++lap)
      cycle.Append(laps_[lap]);
    return cycle;
  }

  void RecordLap(const Runs& lap) { laps_.push_back(lap); }

 private:
  std::unordered_map<uint64_t, size_t> lap_of_entry_;
  std::vector<Runs> laps_;
};

}  // namespace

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
