/*
 * An atomic counter hands out task indices to the calling thread and its helpers, which all run
 * the same loop on one queue on the caller's stack. The first exception is kept under a mutex,
 * ends the loops and is rethrown once the helpers are joined.
 */
#include "simulator/engine/threads/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sammelbilder {
namespace {

class TaskQueue {
 public:
  TaskQueue(size_t task_count, const std::function<void(size_t)>& task)
      : task_count_(task_count), task_(task) {}

  // Takes tasks until none is left or one has failed.
  void Work() {
    for (;;) {
      // Relaxed order suffices: the increment alone makes each index unique, and join() publishes
      // what the helpers wrote.
      const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= task_count_ || failed_.load(std::memory_order_relaxed)) return;
      try {
        task_(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        failed_.store(true, std::memory_order_relaxed);
      }
    }
  }

  // Reads failure_ without the lock, so call it only after the helpers are joined.
  void RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  const size_t task_count_;
  const std::function<void(size_t)>& task_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

void ParallelFor(unsigned thread_count, size_t task_count,
                 const std::function<void(size_t)>& task) {
  TaskQueue queue(task_count, task);
  std::vector<std::thread> helpers;
  // For 8 threads and 3 tasks this is 3, so at most two helpers start.
  const size_t wanted = std::min<size_t>(thread_count, task_count);
  for (size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back([&queue] { queue.Work(); });
    } catch (const std::system_error&) {
      break;  // the system has no more threads for us: work with fewer
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  queue.Work();
  for (std::thread& helper : helpers) helper.join();
  queue.RethrowFailure();
}

}  // namespace sammelbilder
