// Finding where laps start to repeat. Pack-boundary states repeat after a
// lap, so a chain of runs that enters two laps at the same boundary goes
// the same way from there: the laps in between form a cycle that repeats
// for ever, and whole cycles of it can be added by arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sammelbilder {

// Remembers each lap's entry and runs until an entry comes round again.
// `Runs` is PackStatistics or DistributedRuns.
template <typename Runs>
class LapCycleFinder {
 public:
  // Laps remembered while looking for a repeated entry; a chain whose laps
  // have not repeated by then is followed lap by lap, which is exact, only
  // slower.
  static constexpr size_t kMaxLapsRemembered = size_t{1} << 16;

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

}  // namespace sammelbilder
