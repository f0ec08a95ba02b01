// The smallest, the largest and the sum of the pack counts of the runs made,
// 64-bit so that no sum or count ever wraps.
#pragma once

#include <algorithm>
#include <cstdint>

namespace sammelbilder {

struct PackStatistics {
  // What the report shows when no run was made.
  static constexpr int64_t kNoMinimum = 2147483647;
  static constexpr int64_t kNoMaximum = -2147483647;

  int64_t min_packs = kNoMinimum;
  int64_t max_packs = kNoMaximum;
  int64_t total_packs = 0;
  uint64_t run_count = 0;

  // The first run sets the minimum and the maximum outright: a run may need
  // more packs than the start value of the minimum.
  void AddRun(int64_t packs) {
    if (run_count == 0 || packs < min_packs) min_packs = packs;
    if (run_count == 0 || packs > max_packs) max_packs = packs;
    total_packs += packs;
    ++run_count;
  }

  // The statistics of these runs followed by `later` runs.
  void Append(const PackStatistics& later) {
    if (later.run_count == 0) return;
    min_packs =
        run_count == 0 ? later.min_packs : std::min(min_packs, later.min_packs);
    max_packs =
        run_count == 0 ? later.max_packs : std::max(max_packs, later.max_packs);
    total_packs += later.total_packs;
    run_count += later.run_count;
  }

  friend bool operator==(const PackStatistics&,
                         const PackStatistics&) = default;
};

}  // namespace sammelbilder
