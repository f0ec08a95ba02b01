// The count of settled runs that a progress display reads while a chain of
// runs is walked on several threads. Runs are settled only when the true
// chain is followed through the walked segments, so while they are walked
// the count is raised by an estimate; it never goes down and never passes
// the runs asked for.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace sammelbilder {

class ChainProgress {
 public:
  ChainProgress(std::atomic<uint64_t>* runs_done, uint64_t run_count)
      : runs_done_(runs_done), run_count_(run_count) {}

  void RaiseTo(uint64_t runs) {
    if (runs_done_ == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    runs = std::min(runs, run_count_);
    if (runs <= shown_) return;
    runs_done_->fetch_add(runs - shown_, std::memory_order_relaxed);
    shown_ = runs;
  }

 private:
  std::atomic<uint64_t>* const runs_done_;
  const uint64_t run_count_;
  std::mutex mutex_;
  uint64_t shown_ = 0;
};

}  // namespace sammelbilder
