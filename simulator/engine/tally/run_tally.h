// The tally of runs made one after the other. An engine makes the runs, each
// starting where the last one ended, and hands each one over as it ends; the
// tally keeps the statistics and says when to stop. It is a concrete class so
// that handing over a run costs no call in the engines' inner loops.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/model_runs.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// A run start that a tally passed, for tallies that record where their runs
// start (the pieces of a chain of runs walked at once on several threads).
template <typename Runs>
struct BasicRunMark {
  uint64_t runs;   // runs walked before this run start
  uint64_t packs;  // packs walked before it
  uint32_t seed;   // the state before the run's first draw
  Runs block;      // the runs since the previous mark
};

// `Runs` is PackStatistics, or CountedRuns where every pack count is
// kept.
template <typename Runs>
class BasicRunTally {
 public:
  using RunMark = BasicRunMark<Runs>;

  // A tally of `run_limit` runs (at least 1), the first starting at the state
  // `start_seed`.
  BasicRunTally(uint32_t start_seed, uint64_t run_limit)
      : seed_(start_seed), runs_left_(run_limit) {}

  // Ends the runs before one that would start `pack_limit` (at least 1) or
  // more packs after the first run's start.
  void LimitPacks(uint64_t pack_limit) {
    packs_left_ = static_cast<int64_t>(pack_limit);
  }

  // Records a mark in `marks` at each of the next `dense_marks` run starts,
  // then at every `sparse_interval`-th one (at least 1).
  void RecordMarks(std::vector<RunMark>* marks, uint64_t dense_marks,
                   uint64_t sparse_interval) {
    marks_ = marks;
    dense_marks_left_ = dense_marks;
    sparse_interval_ = sparse_interval;
    runs_to_next_mark_ = dense_marks > 0 ? 1 : sparse_interval;
  }

  // The state before the first draw of the next run.
  uint32_t seed() const { return seed_; }

  // Takes a run of `packs` packs whose last pack ended at the state
  // `seed_after`; returns whether another run is wanted.
  bool Take(int64_t packs, uint32_t seed_after) {
    block_.AddRun(packs);
    seed_ = seed_after;
    if (block_.run_count == runs_to_next_mark_) [[unlikely]]
      Mark();
    return block_.run_count < runs_left_ && block_.total_packs < packs_left_;
  }

  // Take for runs kept with more than their packs (ModelRuns, whose
  // total_packs counts the steps that limit and mark the tally).
  template <typename Run>
  bool TakeRun(const Run& run, uint32_t seed_after) {
    block_.AddRun(run);
    seed_ = seed_after;
    if (block_.run_count == runs_to_next_mark_) [[unlikely]]
      Mark();
    return block_.run_count < runs_left_ && block_.total_packs < packs_left_;
  }

  // Whether `runs` more runs of `packs` packs in all can be taken at once by
  // TakeBatch: the tally wants every one of them and another after them, and
  // none of them ends at a run start to be marked.
  bool TakesBatch(uint64_t runs, int64_t packs) const {
    const uint64_t count = block_.run_count + runs;
    return count < runs_left_ && count < runs_to_next_mark_ &&
           block_.total_packs + packs < packs_left_;
  }

  // Takes runs, as many Take calls would, that TakesBatch allowed; the last
  // of them ended at the state `seed_after`.
  void TakeBatch(const PackStatistics& runs, uint32_t seed_after) requires
      std::is_same_v<Runs, PackStatistics> {
    block_.Append(runs);
    seed_ = seed_after;
  }

  // Whether the tally counts every run by its pack count, and so needs
  // only the count and the sum of a batch's runs, not its smallest and
  // largest.
  static constexpr bool kCountsEveryRun = !std::is_same_v<Runs, PackStatistics>;

  // TakeBatch for either kind of tally: a tally that counts every run has
  // `count_runs(counter)` count the runs of the batch, every run once, with
  // a CountedRuns::BatchCounter.
  template <typename CountRuns>
  void TakeBatch(const PackStatistics& runs, uint32_t seed_after,
                 CountRuns count_runs) {
    if constexpr (!kCountsEveryRun) {
      block_.Append(runs);
    } else {
      block_.AddBatch(runs.run_count, runs.total_packs);
      typename Runs::BatchCounter counter(block_);
      count_runs(counter);
    }
    seed_ = seed_after;
  }

  // Records the run start where the tally stands, unless it just did.
  void Mark() {
    if (block_.run_count == 0) return;
    marked_.Append(block_);
    runs_left_ -= block_.run_count;
    packs_left_ -= block_.total_packs;
    SettleRuns(block_);
    marks_->push_back({marked_.run_count,
                       static_cast<uint64_t>(marked_.total_packs), seed_,
                       block_});
    block_ = Runs{};
    if (dense_marks_left_ > 0) --dense_marks_left_;
    runs_to_next_mark_ = dense_marks_left_ > 0 ? 1 : sparse_interval_;
  }

  // The runs taken since the last mark (all, if none was recorded).
  const Runs& unmarked() const { return block_; }

  // All runs taken so far.
  Runs statistics() const {
    Runs all = marked_;
    all.Append(block_);
    SettleRuns(all);
    return all;
  }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // Runs counted in place (CountedRuns) are settled before they leave
  // the tally.
  static void SettleRuns(Runs& runs) {
    if constexpr (requires { runs.Settle(); }) runs.Settle();
  }

  uint32_t seed_;
  uint64_t runs_left_;  // counted from the last mark, as block_ is
  int64_t packs_left_ = std::numeric_limits<int64_t>::max();
  Runs block_;   // the runs since the last mark
  Runs marked_;  // the runs up to the last mark
  uint64_t runs_to_next_mark_ = kNever;
  std::vector<RunMark>* marks_ = nullptr;
  uint64_t dense_marks_left_ = 0;
  uint64_t sparse_interval_ = kNever;
};

using RunMark = BasicRunMark<PackStatistics>;
using RunTally = BasicRunTally<PackStatistics>;
// A tally of every pack count, for the distribution of the runs.
using CountedRunsTally = BasicRunTally<CountedRuns>;
// Tallies of the runs of a model (model_runs.h).
using ModelRunsTally = BasicRunTally<ModelRuns<PackStatistics>>;
using CountedModelRunsTally = BasicRunTally<ModelRuns<CountedRuns>>;

}  // namespace sammelbilder
