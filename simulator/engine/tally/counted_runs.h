// The runs made as their statistics and their whole distribution of pack
// counts, for walks that must show every pack count, not only the smallest,
// the largest and the sum. Everything that tallies runs takes either this or
// the statistics alone, so that a walk that needs only the statistics pays
// nothing for the distribution.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/tally/pack_distribution.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

struct CountedRuns : PackStatistics {
  // Every run taken, once Settle() has been called since runs were last
  // added; so too the smallest and the largest of the statistics.
  PackDistribution distribution;

  // Runs of small albums come by the billion, a few packs each: those of
  // fewer than this many packs are counted in place, at one increment a
  // run, and go into the distribution when it is settled.
  static constexpr int64_t kCountedInPlace = 64;

  void AddRun(int64_t packs) {
    PackStatistics::AddRun(packs);
    CountInPlace(packs, 1);
  }

  // Adds `runs` runs of `packs` packs in all to the statistics alone, for
  // runs then counted with a BatchCounter; the smallest and the largest are
  // taken from the distribution when it is settled.
  void AddBatch(uint64_t runs, int64_t packs) {
    run_count += runs;
    total_packs += packs;
  }

  // Counts `count` runs of `packs` packs in the distribution alone, for
  // runs whose statistics are added as a whole batch.
  void CountInPlace(int64_t packs, uint64_t count);

  // Counts runs in the distribution alone for a batch, with the array of
  // counts at hand: by exact length, or by the lengths they reach.
  class BatchCounter {
   public:
    explicit BatchCounter(CountedRuns& runs)
        : runs_(runs), short_runs_(runs.ShortRuns()) {}

    // `count` runs of `packs` packs.
    void operator()(int64_t packs, uint64_t count) {
      if (packs >= 0 && packs < kCountedInPlace) [[likely]] {
        short_runs_[packs] += count;
      } else {
        runs_.distribution.Add(packs, count);
      }
    }

    // `count` runs of at least `packs` packs (1 to kCountedInPlace), for
    // runs each counted so once for every length from 1 to its own, which
    // is less than kCountedInPlace.
    void AtLeast(int64_t packs, uint64_t count) {
      short_runs_[kCountedInPlace + packs] += count;
    }

   private:
    CountedRuns& runs_;
    uint64_t* short_runs_;
  };

  // Puts the runs counted in place into the distribution, and takes the
  // smallest and the largest from it.
  void Settle() {
    if (!short_runs_.empty()) {
      const uint64_t* at_least = short_runs_.data() + kCountedInPlace;
      for (int64_t packs = 1; packs < kCountedInPlace; ++packs)
        short_runs_[packs] += at_least[packs] - at_least[packs + 1];
      for (int64_t packs = 0; packs < kCountedInPlace; ++packs)
        distribution.Add(packs, short_runs_[packs]);
      short_runs_.clear();
    }
    min_packs = distribution.min_packs();
    max_packs = distribution.max_packs();
  }

  void Append(const CountedRuns& later) {
    PackStatistics::Append(later);
    distribution.Append(later.distribution);
    if (later.short_runs_.empty()) return;
    uint64_t* short_runs = ShortRuns();
    for (size_t i = 0; i < later.short_runs_.size(); ++i)
      short_runs[i] += later.short_runs_[i];
  }

  // Takes out the runs of `part`, which are among these; both settled.
  void Remove(const CountedRuns& part) {
    distribution.Remove(part.distribution);
    static_cast<PackStatistics&>(*this) = distribution.Statistics();
  }

  // The runs of `count` repetitions of the settled runs of `cycle`.
  friend CountedRuns Repeated(const CountedRuns& cycle, uint64_t count);

  friend bool operator==(const CountedRuns& a, const CountedRuns& b) {
    CountedRuns settled_a = a, settled_b = b;
    settled_a.Settle();
    settled_b.Settle();
    return static_cast<const PackStatistics&>(a) ==
               static_cast<const PackStatistics&>(b) &&
           settled_a.distribution == settled_b.distribution;
  }

 private:
  // The runs counted in place: by length below kCountedInPlace, then by
  // the lengths they reach (BatchCounter::AtLeast), from 0 to
  // kCountedInPlace.
  uint64_t* ShortRuns() {
    if (short_runs_.empty()) short_runs_.resize(2 * kCountedInPlace + 1);
    return short_runs_.data();
  }

  std::vector<uint64_t> short_runs_;  // empty once settled
};

inline void CountedRuns::CountInPlace(int64_t packs, uint64_t count) {
  BatchCounter counter(*this);
  counter(packs, count);
}

// The runs of `count` repetitions of the runs of `cycle`.
inline PackStatistics Repeated(const PackStatistics& cycle, uint64_t count) {
  if (count == 0) return {};
  return {cycle.min_packs, cycle.max_packs,
          cycle.total_packs * static_cast<int64_t>(count),
          cycle.run_count * count};
}

inline CountedRuns Repeated(const CountedRuns& cycle, uint64_t count) {
  CountedRuns settled = cycle;
  settled.Settle();
  CountedRuns repeated;
  static_cast<PackStatistics&>(repeated) =
      Repeated(static_cast<const PackStatistics&>(settled), count);
  repeated.distribution = settled.distribution.Scaled(count);
  return repeated;
}

}  // namespace sammelbilder
