/*
 * Checks with atomic counters that ParallelFor runs each index exactly once, and that a task's
 * exception arrives only after the other threads have ended.
 */
#include "simulator/engine/threads/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace sammelbilder {
namespace {

TEST(ParallelForTest, CallsEveryTaskOnceForAnyThreadCount) {
  // With 0 threads the caller still does the work; 64 threads exceed the smaller task counts.
  for (unsigned threads : {0u, 1u, 2u, 3u, 7u, 64u}) {
    for (size_t tasks : {size_t{0}, size_t{1}, size_t{5}, size_t{1000}}) {
      std::vector<std::atomic<int>> calls(tasks);
      ParallelFor(threads, tasks, [&](size_t i) { ++calls[i]; });
      for (size_t i = 0; i < tasks; ++i)
        EXPECT_EQ(calls[i], 1) << threads << " threads, task " << i;
    }
  }
}

TEST(ParallelForTest, RethrowsTheFailureAfterAllThreadsEnd) {
  // A task still running when the exception arrives would leave this count above 1.
  std::atomic<int> running{0};
  EXPECT_THROW(ParallelFor(4, 100,
                           [&](size_t i) {
                             ++running;
                             if (i == 10) throw std::runtime_error("task 10");
                             --running;
                           }),
               std::runtime_error);
  EXPECT_EQ(running, 1);  // only the failed task never finished
}

}  // namespace
}  // namespace sammelbilder
