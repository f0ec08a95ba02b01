// Many runs on several threads with the result of one sequential walk. The
// runs form one chain: each starts where the last one ended, at a pack
// boundary, and depends only on the state there. A chain started at any pack
// boundary soon meets the true chain at a common run start, and from there
// on the two are the same. So the stream ahead is cut into segments that
// are walked at once, each recording where its runs start, and the true
// chain is followed through them, walking only until it meets a recorded
// run start. Pack-boundary states repeat after a fixed number of packs (a
// lap), so no stretch of the stream needs walking twice: once a whole lap
// is walked, the true chain goes round it lap after lap, and once its laps
// repeat, whole cycles of runs are added by arithmetic.
#pragma once

#include <atomic>
#include <cstdint>

#include "simulator/engine/chain/engine_pool.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/model_runs.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

// How the stream is cut and recorded. The defaults suit the program; tests
// choose small figures to reach every case on small inputs.
struct ChainTuning {
  // Up to this many segments per thread, for an even load on a busy
  // machine, where each holds 4 * min_runs_per_segment runs; one per thread
  // down to min_runs_per_segment runs; fewer runs use fewer threads.
  unsigned segments_per_thread = 4;
  uint64_t min_runs_per_segment = 16;
  uint64_t dense_marks = 256;    // run starts recorded one by one
  uint64_t sparse_marks = 1024;  // then about this many more per segment
};

// The tuning of the program. A chain that keeps every pack count records a
// distribution at each mark, so it records fewer sparse ones: their memory
// stays some MiB, and the runs walked again after the last mark taken, at
// most a sixteenth of a segment's, are soon walked.
template <typename Runs>
constexpr ChainTuning kProgramTuning{};
template <>
inline constexpr ChainTuning kProgramTuning<CountedRuns>{.sparse_marks = 16};
template <>
inline constexpr ChainTuning kProgramTuning<ModelRuns<CountedRuns>>{
    .sparse_marks = 16};

// Makes `run_count` runs from where `random` stands, exactly as one
// sequential walk would, on up to `thread_count` threads, each thread with
// its own engine from `make_engine` (which may throw std::bad_alloc), all
// made for the same album and pack. Adds to `*runs_done` (when not null) as
// runs are settled, for a progress display; leaves `random` after the last
// draw of the last pack.
// `Runs` is PackStatistics, or CountedRuns for every pack count.
template <typename Runs = PackStatistics>
Runs WalkRunChain(const EngineMaker& make_engine, uint64_t run_count,
                  RandomSource& random, unsigned thread_count,
                  std::atomic<uint64_t>* runs_done,
                  const ChainTuning& tuning = kProgramTuning<Runs>);

}  // namespace sammelbilder
