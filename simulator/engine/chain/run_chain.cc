/*
 * Makes a long chain of runs on several threads with each run starting where the one before ended.
 * After a short warm-up, each round estimates the packs ahead, walks them as segments in parallel,
 * walks the entries between them, and then follows the true chain through the recorded results on
 * one thread. Settle books what was followed, and rounds repeat until no runs are left. Finally
 * the random source is moved to the state after the last run.
 */
#include "simulator/engine/chain/run_chain.h"

#include <algorithm>
#include <vector>

#include "simulator/engine/chain/chain_estimate.h"
#include "simulator/engine/chain/chain_follow.h"
#include "simulator/engine/chain/chain_laps.h"
#include "simulator/engine/chain/chain_progress.h"
#include "simulator/engine/chain/chain_segment.h"
#include "simulator/engine/chain/engine_pool.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/engine/threads/worker_threads.h"

namespace sammelbilder {
namespace {

template <typename Runs>
class RunChain {
 public:
  using ChainSegment = BasicChainSegment<Runs>;
  using SegmentEntry = BasicSegmentEntry<Runs>;
  using RunMark = BasicRunMark<Runs>;

  // The pool keeps a reference to `make_engine`, which must outlive this object. The engine
  // borrowed here to read the sizes goes back to the pool and serves the warm-up.
  RunChain(const EngineMaker& make_engine, uint64_t run_count, uint32_t seed,
           unsigned thread_count, std::atomic<uint64_t>* runs_done,
           const ChainTuning& tuning)
      : tuning_(tuning),
        thread_count_(std::max(thread_count, 1u)),
        run_count_(run_count),
        runs_left_(run_count),
        at_{0, seed},
        pool_(make_engine),
        progress_(runs_done, run_count) {
    auto engine = pool_.Borrow();
    run_bound_ = PacksPerRunBound(engine->album_size(), engine->pack_size());
    lap_packs_ = LapPacks(engine->pack_size());
  }

  Runs Walk() {
    WarmUp();
    while (runs_left_ > 0) Round();
    progress_.RaiseTo(run_count_);
    return statistics_;
  }

  uint32_t seed_after() const { return at_.seed; }

 private:
  // A few runs on one thread first: their mean sizes the rounds.
  void WarmUp() {
    // One million runs on 8 threads give 1000000 / 2048 = 488 warm-up runs. With 5 runs asked for,
    // the outer minimum wins over the floor of 8 and the warm-up finishes the chain.
    const uint64_t runs = std::min<uint64_t>(
        runs_left_,
        std::clamp<uint64_t>(runs_left_ / (thread_count_ * 256), 8, 4096));
    WalkOnOneThread(runs);
  }

  void WalkOnOneThread(uint64_t runs) {
    auto engine = pool_.Borrow();
    Settle(WalkFrom<Runs>(*engine, at_, runs));
  }

  // Callers move at_ themselves; this keeps the statistics and the runs left in step. Progress may
  // already show a higher estimate, in which case RaiseTo changes nothing.
  void Settle(const Runs& runs) {
    statistics_.Append(runs);
    runs_left_ -= runs.run_count;
    progress_.RaiseTo(statistics_.run_count);
  }

  // Walks the stretch that the runs left will probably fill, or a whole lap
  // if they fill more, and follows the true chain through it.
  void Round() {
    // Fitted anew each round, so the estimate sharpens as more runs are settled.
    const PacksPerRun per_run = FittedToRuns(run_bound_, statistics_);
    const uint64_t wanted = PacksForRuns(per_run, runs_left_);
    const bool whole_lap = wanted >= lap_packs_;
    const uint64_t window = whole_lap ? lap_packs_ : wanted;
    const uint64_t runs_in_window =
        std::max<uint64_t>(1, static_cast<uint64_t>(window / per_run.mean));
    // Up to one segment per thread from min_runs_per_segment runs on; more,
    // for an even load, only where each holds four times as many.
    const uint64_t min_runs =
        std::max<uint64_t>(tuning_.min_runs_per_segment, 1);
    // With 8 threads, min_runs 100 and 4 segments per thread, 500 runs give 5 segments, 2000 give
    // 8, and 10000 give 25, below the cap of 32. The limit by `window` leaves at least one pack
    // for each segment.
    const uint64_t segment_count = std::min<uint64_t>(
        {uint64_t{thread_count_} * tuning_.segments_per_thread,
         std::max(std::min<uint64_t>(thread_count_, runs_in_window / min_runs),
                  runs_in_window / (4 * min_runs)),
         window});
    // A single segment gains nothing from threads, so the rest is walked directly and the chain
    // ends. A whole lap is still recorded even as one segment, because its runs can serve later
    // laps.
    if (segment_count <= 1 && !whole_lap) return WalkOnOneThread(runs_left_);
    std::vector<ChainSegment> segments = WalkSegments(
        window, std::max<uint64_t>(segment_count, 1), runs_in_window);
    const std::vector<SegmentEntry> entries = WalkEntries(segments);
    // The first entry starts at packs 0, and FollowChain takes an entry only if its packs equal
    // the chain's.
    at_.packs = 0;  // the segments count from here
    auto engine = pool_.Borrow();
    if (whole_lap) {
      // Takes all the runs left, so this is the last round.
      Settle(FollowLaps<Runs>(*engine, segments, entries, lap_packs_, at_,
                              runs_left_));
    } else {
      // Stops at the end of the window if the estimate was too low; the runs still left then go to
      // another round.
      const BasicChainStretch<Runs> stretch =
          FollowChain<Runs>(*engine, segments, entries, at_, runs_left_);
      at_ = stretch.end;
      Settle(stretch.statistics);
    }
  }

  // Cuts the `window` packs ahead into segments and walks them at once.
  std::vector<ChainSegment> WalkSegments(uint64_t window,
                                         uint64_t segment_count,
                                         uint64_t runs_in_window) {
    std::vector<ChainSegment> segments(segment_count);
    for (uint64_t i = 0; i < segment_count; ++i) {
      // Neighbours share a border, so the segments leave no gap: 10 packs in 3 segments give 0-3,
      // 3-6 and 6-10.
      segments[i].first = window * i / segment_count;
      segments[i].last = window * (i + 1) / segment_count;
    }
    // For 10000 runs in 25 segments with sparse_marks 16, each segment has about 400 runs and one
    // mark per 25. The outer maximum keeps the interval from becoming zero.
    const uint64_t sparse_interval =
        std::max<uint64_t>(1, runs_in_window / segment_count /
                                  std::max<uint64_t>(tuning_.sparse_marks, 1));
    const uint32_t origin_seed = at_.seed;
    const uint64_t settled = statistics_.run_count;
    const uint64_t round_runs = runs_left_;
    std::atomic<uint64_t> packs_walked{0};
    ParallelFor(thread_count_, segments.size(), [&](size_t i) {
      ChainSegment& segment = segments[i];
      {
        // The inner scope returns the engine before progress is reported.
        auto engine = pool_.Borrow();
        WalkSegment(*engine, origin_seed, tuning_.dense_marks, sparse_interval,
                    segment);
      }
      // The atomic addition yields the new sum, so each task reports a total that includes its own
      // segment. With 1000 runs settled, 9000 left and half the window walked, progress rises to
      // 5500. Totals may arrive out of order; RaiseTo ignores the lower ones.
      const uint64_t walked = packs_walked += segment.last - segment.first;
      progress_.RaiseTo(settled +
                        static_cast<uint64_t>(static_cast<double>(round_runs) *
                                              walked / window));
    });
    return segments;
  }

  // The way into each segment from where the one before it ends, which is
  // where the true chain enters it once it has met the one before: walked
  // at once, so that following the chain walks almost nothing.
  std::vector<SegmentEntry> WalkEntries(
      const std::vector<ChainSegment>& segments) {
    // Sized beforehand so that each task writes only its own element and needs no lock. The
    // segments must all be complete, since a task reads the last mark of the one before. If that
    // mark lies beyond this segment's end, the entry holds no runs.
    std::vector<SegmentEntry> entries(segments.size());
    ParallelFor(thread_count_, segments.size(), [&](size_t i) {
      const RunMark& from =
          i == 0 ? segments[0].marks.front() : segments[i - 1].marks.back();
      auto engine = pool_.Borrow();
      entries[i] =
          WalkIntoSegment(*engine, segments[i], {from.packs, from.seed});
    });
    return entries;
  }

  const ChainTuning tuning_;
  const unsigned thread_count_;
  PacksPerRun run_bound_;  // for the album and pack of the engines
  uint64_t lap_packs_;
  const uint64_t run_count_;
  // Together with the run count in statistics_ this adds up to run_count_ after every Settle.
  uint64_t runs_left_;
  ChainPosition at_;  // the true chain's next run start
  Runs statistics_;
  EnginePool pool_;
  ChainProgress progress_;
};

}  // namespace

template <typename Runs>
Runs WalkRunChain(const EngineMaker& make_engine, uint64_t run_count,
                  RandomSource& random, unsigned thread_count,
                  std::atomic<uint64_t>* runs_done, const ChainTuning& tuning) {
  // WalkFrom needs a run limit of at least 1, so zero runs end here and leave `random` untouched.
  if (run_count == 0) return {};
  RunChain<Runs> chain(make_engine, run_count, random.seed(), thread_count,
                       runs_done, tuning);
  const Runs statistics = chain.Walk();
  // Reached only after a complete walk; an exception on the way skips this update.
  random.set_seed(chain.seed_after());
  return statistics;
}

// The template's body is visible only here, so each kind of runs that callers use needs its own
// instantiation.
template PackStatistics WalkRunChain(const EngineMaker&, uint64_t,
                                     RandomSource&, unsigned,
                                     std::atomic<uint64_t>*,
                                     const ChainTuning&);
template CountedRuns WalkRunChain(const EngineMaker&, uint64_t, RandomSource&,
                                  unsigned, std::atomic<uint64_t>*,
                                  const ChainTuning&);

template ModelRuns<PackStatistics> WalkRunChain(const EngineMaker&, uint64_t,
                                                RandomSource&, unsigned,
                                                std::atomic<uint64_t>*,
                                                const ChainTuning&);
template ModelRuns<CountedRuns> WalkRunChain(const EngineMaker&, uint64_t,
                                             RandomSource&, unsigned,
                                             std::atomic<uint64_t>*,
                                             const ChainTuning&);

}  // namespace sammelbilder
