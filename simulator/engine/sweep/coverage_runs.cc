/*
 * Settles runs from one sweep of the program's stream and leaves either a full result or no trace.
 * The sweep's callback feeds swept positions into a running share of the runs asked for. On
 * success that share is filled up and the random source moves past the last pack; on giving up the
 * share is subtracted and the source stays untouched.
 */
#include "simulator/engine/sweep/coverage_runs.h"

#include <algorithm>
#include <mutex>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/sweep/sweep_limits.h"

namespace sammelbilder {
namespace {

constexpr double kPeriod = 0x1p32;

// The count of runs settled, shown while the period is swept: the sweep's
// share of the runs asked for, taken back if the sweep is given up.
class SweepProgress {
 public:
  SweepProgress(std::atomic<uint64_t>* runs_done, uint64_t run_count)
      : runs_done_(runs_done), run_count_(run_count) {}

  // With 1000 runs asked for, 2^30 swept positions show 250. The lock keeps swept_ and shown_ in
  // step if several threads report at once.
  void Swept(uint64_t positions) {
    if (runs_done_ == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    swept_ += positions;
    ShowUpTo(static_cast<uint64_t>(static_cast<double>(run_count_) *
                                   static_cast<double>(swept_) / kPeriod));
  }

  void Done() { ShowUpTo(run_count_); }

  // Subtracts just what this object added, so runs counted by others stay.
  void TakeBack() {
    if (runs_done_ != nullptr) runs_done_->fetch_sub(shown_);
    shown_ = 0;
  }

 private:
  // Adds only the growth since the last call; the cap holds even where the double product rounds
  // above run_count_.
  void ShowUpTo(uint64_t runs) {
    if (runs_done_ == nullptr || runs <= shown_) return;
    runs = std::min(runs, run_count_);
    runs_done_->fetch_add(runs - shown_, std::memory_order_relaxed);
    shown_ = runs;
  }

  std::atomic<uint64_t>* const runs_done_;
  const uint64_t run_count_;
  std::mutex mutex_;
  uint64_t swept_ = 0;
  uint64_t shown_ = 0;
};

}  // namespace

template <typename Runs>
std::optional<Runs> MakeRunsByCoverage(const CoverageRunsShape& runs,
                                       RandomSource& random,
                                       unsigned thread_count,
                                       std::atomic<uint64_t>* runs_done,
                                       uint64_t gap_limit) {
  SweepProgress progress(runs_done, runs.run_count);
  SweepControl control;
  control.found_limit = gap_limit;
  control.fill_pictures = PictureFillOf(ChosenPath());
  control.on_swept = [&](uint64_t positions) { progress.Swept(positions); };
  const std::optional<CoverageRuns<Runs>> swept =
      RunsByCoverage<ProgramStream, Runs>(random.seed(), runs, thread_count,
                                          control);
  if (!swept) {
    progress.TakeBack();
    return std::nullopt;
  }
  progress.Done();
  random.set_seed(swept->seed_after);
  return swept->statistics;
}

// The template's body is visible only in this source, so another tally type needs its own
// instantiation to link.
template std::optional<PackStatistics> MakeRunsByCoverage(
    const CoverageRunsShape&, RandomSource&, unsigned, std::atomic<uint64_t>*,
    uint64_t);
template std::optional<CountedRuns> MakeRunsByCoverage(const CoverageRunsShape&,
                                                       RandomSource&, unsigned,
                                                       std::atomic<uint64_t>*,
                                                       uint64_t);

}  // namespace sammelbilder
