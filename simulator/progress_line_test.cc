#include "simulator/progress_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_platform.h"
#include "tests/terminal_screen.h"

namespace sammelbilder {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::ScreenLines;

TEST(ProgressTextTest, RunsDoneOfRunsAskedWithTheShare) {
  const struct {
    uint64_t done, asked;
    int elapsed;
    std::u16string text;
  } cases[] = {
      {0, 1, 1, u"Simulation: 0 von 1 Läufen fertig (0 %), 1 s"},
      {123456, 900000, 7,
       u"Simulation: 123456 von 900000 Läufen fertig (13 %), 7 s"},
      {2147483646, 2147483647, 65,
       u"Simulation: 2147483646 von 2147483647 Läufen fertig (99 %), 65 s"},
      {2147483647, 2147483647, 100,
       u"Simulation: 2147483647 von 2147483647 Läufen fertig (100 %), 100 s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(c.done, c.asked, seconds(c.elapsed)), c.text);
}

// A clock that stands still until the test moves it on, and that tells the
// test when the line's thread has drawn all that is due and waits again.
class ManualClock final : public ProgressClock {
 public:
  TimePoint Now() override {
    return TimePoint(std::chrono::nanoseconds(now_.load()));
  }

  bool WaitUntil(std::unique_lock<std::mutex>& lock,
                 std::condition_variable& wake, TimePoint deadline,
                 const bool& stopping) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      waiter_ = {lock.mutex(), &wake, deadline};
      waiting_ = true;
      ++waits_;
    }
    settled_.notify_all();
    wake.wait(lock, [&] { return stopping || Now() >= deadline; });
    std::lock_guard<std::mutex> guard(mutex_);
    waiting_ = false;
    return stopping;
  }

  // Moves the clock on by `step` and returns once the line's thread has
  // drawn what is due by then and waits again; false if it never waits.
  [[nodiscard]] bool Advance(milliseconds step) {
    Waiter waiter;
    if (!Settle(waiter)) return false;
    {
      std::lock_guard<std::mutex> line_lock(*waiter.line_mutex);
      now_ += std::chrono::nanoseconds(step).count();
    }
    waiter.wake->notify_all();
    return Settle(waiter);
  }

  // How often a thread has waited on this clock.
  int waits() {
    std::lock_guard<std::mutex> guard(mutex_);
    return waits_;
  }

 private:
  struct Waiter {
    std::mutex* line_mutex = nullptr;
    std::condition_variable* wake = nullptr;
    TimePoint deadline;
  };

  // Waits until the line's thread waits for a time still to come, and
  // gives what it waits on. The bound in real time only keeps a broken line
  // from hanging the test.
  bool Settle(Waiter& waiter) {
    std::unique_lock<std::mutex> guard(mutex_);
    if (!settled_.wait_for(guard, seconds(20), [&] {
          return waiting_ && Now() < waiter_.deadline;
        }))
      return false;
    waiter = waiter_;
    return true;
  }

  std::atomic<int64_t> now_{0};  // nanoseconds; changed under the line's lock
  std::mutex mutex_;
  std::condition_variable settled_;
  Waiter waiter_;
  bool waiting_ = false;
  int waits_ = 0;
};

// A line of the program's timing on a terminal, going by a manual clock.
class ProgressLineTest : public testing::Test {
 protected:
  ProgressLineTest() { platform.error_is_terminal = true; }

  FakePlatform platform;
  ManualClock clock;
  std::atomic<uint64_t> runs_done{5};
};

// The first line after a second, then four a second.
TEST_F(ProgressLineTest, ShownOnATerminalAfterASecondAndErasedWhenStopped) {
  ProgressLine line(platform, 10, runs_done, {}, clock);
  const std::string& shown = platform.standard_error;
  ASSERT_TRUE(clock.Advance(milliseconds(999)));
  EXPECT_EQ(shown, "");
  ASSERT_TRUE(clock.Advance(milliseconds(1)));
  EXPECT_EQ(shown, "\rSimulation: 5 von 10 Läufen fertig (50 %), 1 s");
  runs_done = 10;
  ASSERT_TRUE(clock.Advance(milliseconds(249)));
  EXPECT_EQ(shown, "\rSimulation: 5 von 10 Läufen fertig (50 %), 1 s");
  ASSERT_TRUE(clock.Advance(milliseconds(1)));
  EXPECT_EQ(shown,
            "\rSimulation: 5 von 10 Läufen fertig (50 %), 1 s"
            "\rSimulation: 10 von 10 Läufen fertig (100 %), 1 s");
  // Whole seconds, rounded down: 1.75 s is still 1 s.
  ASSERT_TRUE(clock.Advance(milliseconds(500)));
  EXPECT_TRUE(
      shown.ends_with("\rSimulation: 10 von 10 Läufen fertig (100 %), "
                      "1 s\rSimulation: 10 von 10 Läufen fertig "
                      "(100 %), 1 s"))
      << shown;
  ASSERT_TRUE(clock.Advance(milliseconds(250)));
  EXPECT_TRUE(
      shown.ends_with("(100 %), 1 s\rSimulation: 10 von 10 Läufen "
                      "fertig (100 %), 2 s"))
      << shown;
  line.Stop();
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  // The line ends blank and the cursor back at its start.
  EXPECT_EQ(ScreenLines(shown), std::vector<std::string>{""}) << shown;
  EXPECT_EQ(shown.back(), '\r');
  const size_t bytes_after_stop = shown.size();
  line.Stop();
  EXPECT_EQ(platform.standard_error.size(), bytes_after_stop);
}

TEST_F(ProgressLineTest, NothingWhenStandardErrorIsNoTerminal) {
  platform.error_is_terminal = false;
  { ProgressLine line(platform, 10, runs_done, {}, clock); }
  EXPECT_EQ(platform.standard_error, "");
  EXPECT_EQ(clock.waits(), 0) << "a thread watched the clock";
}

TEST_F(ProgressLineTest, NothingWhenTheWorkEndsInTime) {
  {
    ProgressLine line(platform, 10, runs_done, {}, clock);
    ASSERT_TRUE(clock.Advance(milliseconds(999)));
  }
  EXPECT_EQ(platform.standard_error, "");
}

}  // namespace
}  // namespace sammelbilder
