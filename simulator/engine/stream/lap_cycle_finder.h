// Finding where laps start to repeat. Pack-boundary states repeat after a
// lap, so a chain of runs that enters two laps at the same boundary goes
// the same way from there: the laps in between form a cycle that repeats
// for ever, and whole cycles of it can be added by arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "simulator/engine/tally/counted_runs.h"

namespace sammelbilder {

// Remembers each lap's entry and runs until an entry comes round again.
// `Runs` is PackStatistics or CountedRuns.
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

// The runs of one lap and the entry of the next, counted from its start.
template <typename Runs>
struct LapRuns {
  Runs runs;
  uint64_t next_entry;
};

// `run_count` runs made lap after lap from `entry`, pass_lap(entry,
// runs_left) making those of one lap (LapRuns, at most runs_left): laps
// are followed until an entry comes round again, then whole cycles are
// added by arithmetic and only the rest is followed.
template <typename Runs, typename PassLap>
Runs RunsOfLaps(uint64_t run_count, uint64_t entry, PassLap pass_lap) {
  LapCycleFinder<Runs> finder;
  Runs statistics;
  uint64_t runs_left = run_count;
  bool cycle_added = false;
  while (runs_left > 0) {
    if (!cycle_added) {
      const Runs cycle = finder.CycleEndingAt(entry);
      if (cycle.run_count > 0) {
        const uint64_t cycles = runs_left / cycle.run_count;
        statistics.Append(Repeated(cycle, cycles));
        runs_left -= cycles * cycle.run_count;
        cycle_added = true;
        continue;
      }
    }
    const LapRuns<Runs> lap = pass_lap(entry, runs_left);
    statistics.Append(lap.runs);
    runs_left -= lap.runs.run_count;
    if (!cycle_added) finder.RecordLap(lap.runs);
    entry = lap.next_entry;
  }
  return statistics;
}

}  // namespace sammelbilder
