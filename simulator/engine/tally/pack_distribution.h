// How many runs needed each pack count: the whole distribution of the runs
// made, of which the pack statistics are a summary. Its memory grows with
// the number of distinct pack counts, never with the number of runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

class PackDistribution {
 public:
  struct Entry {
    int64_t packs;
    uint64_t runs;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Counts `runs` more runs of `packs` packs each.
  void Add(int64_t packs, uint64_t runs = 1) {
    if (runs == 0) return;
    auto at = std::lower_bound(
        entries_.begin(), entries_.end(), packs,
        [](const Entry& entry, int64_t value) { return entry.packs < value; });
    if (at != entries_.end() && at->packs == packs) {
      at->runs += runs;
    } else {
      entries_.insert(at, Entry{packs, runs});
    }
    run_count_ += runs;
  }

  // Counts the runs of `other` too; the order of runs does not matter.
  void Append(const PackDistribution& other) {
    if (other.entries_.empty()) return;
    // A few runs into many, as the blocks of a chain of runs come in: each
    // found where it belongs, most of them counted in place.
    if (other.entries_.size() * 16 < entries_.size()) {
      for (const Entry& entry : other.entries_) Add(entry.packs, entry.runs);
      return;
    }
    std::vector<Entry> merged;
    merged.reserve(entries_.size() + other.entries_.size());
    auto mine = entries_.begin();
    auto theirs = other.entries_.begin();
    while (mine != entries_.end() || theirs != other.entries_.end()) {
      if (theirs == other.entries_.end() ||
          (mine != entries_.end() && mine->packs < theirs->packs)) {
        merged.push_back(*mine++);
      } else if (mine == entries_.end() || theirs->packs < mine->packs) {
        merged.push_back(*theirs++);
      } else {
        merged.push_back({mine->packs, mine->runs + theirs->runs});
        ++mine;
        ++theirs;
      }
    }
    entries_ = std::move(merged);
    run_count_ += other.run_count_;
  }

  // Takes out the runs of `part`, which are among these.
  void Remove(const PackDistribution& part) {
    auto theirs = part.entries_.begin();
    auto kept = entries_.begin();
    for (auto mine = entries_.begin(); mine != entries_.end(); ++mine) {
      Entry entry = *mine;
      if (theirs != part.entries_.end() && theirs->packs == entry.packs)
        entry.runs -= (theirs++)->runs;
      if (entry.runs != 0) *kept++ = entry;
    }
    entries_.erase(kept, entries_.end());
    run_count_ -= part.run_count_;
  }

  // The runs of `times` repetitions of these runs, as a cycle of runs that
  // comes round `times` times yields.
  PackDistribution Scaled(uint64_t times) const {
    PackDistribution scaled;
    if (times == 0) return scaled;
    scaled.entries_ = entries_;
    for (Entry& entry : scaled.entries_) entry.runs *= times;
    scaled.run_count_ = run_count_ * times;
    return scaled;
  }

  // Ascending by pack count; every count of runs is at least 1.
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  uint64_t run_count() const { return run_count_; }
  int64_t min_packs() const {
    return empty() ? PackStatistics::kNoMinimum : entries_.front().packs;
  }
  int64_t max_packs() const {
    return empty() ? PackStatistics::kNoMaximum : entries_.back().packs;
  }
  int64_t total_packs() const {
    int64_t total = 0;
    for (const Entry& entry : entries_)
      total += entry.packs * static_cast<int64_t>(entry.runs);
    return total;
  }

  // The summary that the four-line report shows.
  PackStatistics Statistics() const {
    return {min_packs(), max_packs(), total_packs(), run_count_};
  }

  friend bool operator==(const PackDistribution&,
                         const PackDistribution&) = default;

 private:
  std::vector<Entry> entries_;
  uint64_t run_count_ = 0;
};

}  // namespace sammelbilder
