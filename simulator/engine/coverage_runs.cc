#include "simulator/engine/coverage_runs.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace sammelbilder {
namespace {

constexpr double kPeriod = 0x1p32;

// The mean coverage of an album of n pictures: n times the n-th harmonic
// number (error below 1/12n^2 relative to it).
double MeanCoverage(uint32_t n) {
  return n * (std::log(n) + std::numbers::egamma + 0.5 / n);
}

// A position of the sweep costs this many draws of a walk: once its last
// draw of every picture leaves the second-level cache, each position waits
// for memory.
double SweepCostInDraws(uint32_t album_size) {
  return album_size <= (uint32_t{1} << 16) ? 2.0 : 8.0;
}

// The count of runs settled, shown while the period is swept: the sweep's
// share of the runs asked for, taken back if the sweep is given up.
class SweepProgress {
 public:
  SweepProgress(std::atomic<uint64_t>* runs_done, uint64_t run_count)
      : runs_done_(runs_done), run_count_(run_count) {}

  // Sweeping threads call this concurrently, so the lock guards swept_ and shown_. With 1000 runs,
  // 2^30 of the 2^32 positions show 250; doubles keep the product from overflowing 64 bits.
  void Swept(uint64_t positions) {
    if (runs_done_ == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    swept_ += positions;
    ShowUpTo(static_cast<uint64_t>(static_cast<double>(run_count_) *
                                   static_cast<double>(swept_) / kPeriod));
  }

  void Done() { ShowUpTo(run_count_); }

  void TakeBack() {
    if (runs_done_ != nullptr) runs_done_->fetch_sub(shown_);
    shown_ = 0;
  }

 private:
  // Adds only the increase, so whatever the counter held before stays; the clamp stops rounding
  // from showing more than run_count_.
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

bool CoverageSweepPays(uint32_t album_size, uint32_t pack_size,
                       uint64_t run_count, unsigned thread_count) {
  if (album_size < 2 || album_size > kLargestCoverageAlbum || pack_size == 0 ||
      run_count == 0)
    return false;
  const double album = album_size;
  const double pack = pack_size;
  const double lap = static_cast<double>(LapPacksOfPeriod(pack_size, 32));
  // Every picture missing from the pack at a boundary gives one entry.
  const double missing_per_boundary =
      album * std::exp(pack * std::log1p(-1.0 / album));
  if (missing_per_boundary * lap > kLongRunStartLimit / 2) return false;
  const double coverage = MeanCoverage(album_size);
  const double packs_per_run = coverage / pack + (pack - 1) / pack;
  const double runs_walked =
      std::min(static_cast<double>(run_count), lap / packs_per_run);
  const double pieces = 4.0 * std::max(thread_count, 1u);
  const double sweep_draws =
      kPeriod * SweepCostInDraws(album_size) + pieces * coverage;
  return runs_walked * coverage > sweep_draws;
}

std::optional<PackStatistics> MakeRunsByCoverage(
    uint32_t album_size, uint32_t pack_size, uint64_t run_count,
    RandomSource& random, unsigned thread_count,
    std::atomic<uint64_t>* runs_done) {
  SweepProgress progress(runs_done, run_count);
  const std::optional<CoverageRuns> runs = RunsByCoverage<ProgramStream>(
      random.seed(), album_size, pack_size, run_count, thread_count,
      kLongRunStartLimit,
      [&](uint64_t positions) { progress.Swept(positions); });
  if (!runs) {
    progress.TakeBack();
    return std::nullopt;
  }
  progress.Done();
  random.set_seed(runs->seed_after);
  return runs->statistics;
}

}  // namespace sammelbilder
