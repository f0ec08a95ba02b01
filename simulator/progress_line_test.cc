#include "simulator/progress_line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_platform.h"
#include "tests/terminal_screen.h"

namespace sammelbilder {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::ScreenLines;
using testing_support::TerminalScreen;

// As the terminal narrows, the line gives up first the time gone, then the
// runs, then its name and the "etwa", and it never fills the last column.
TEST(ProgressTextTest, TheFullestFormThatLeavesTheLastColumnFree) {
  const ProgressState state{1234567, 2000000, seconds(12), seconds(8)};
  const struct {
    unsigned columns;
    std::u16string text;
  } cases[] = {
      {0,
       u"Simulation: 1.234.567 von 2.000.000 Läufen (61 %), 12 s, "
       u"noch etwa 8 s"},  // a terminal that does not tell: 80
      {71,
       u"Simulation: 1.234.567 von 2.000.000 Läufen (61 %), 12 s, "
       u"noch etwa 8 s"},
      {70, u"Simulation: 1.234.567 von 2.000.000 Läufen (61 %), noch etwa 8 s"},
      {65, u"Simulation: 1.234.567 von 2.000.000 Läufen (61 %), noch etwa 8 s"},
      {64, u"Simulation: 61 %, noch etwa 8 s"},
      {40, u"Simulation: 61 %, noch etwa 8 s"},
      {32, u"Simulation: 61 %, noch etwa 8 s"},
      {31, u"61 %, noch 8 s"},
      {15, u"61 %, noch 8 s"},
      {14, u"61 %"},
      {5, u"61 %"},
      {4, u""},
      {1, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(state, c.columns), c.text) << c.columns;
}

TEST(ProgressTextTest, RunsGroupedAndTheShareRoundedDown) {
  const struct {
    ProgressState state;
    unsigned columns;
    std::u16string text;
  } cases[] = {
      {{0, 1, seconds(1), {}}, 80, u"Simulation: 0 von 1 Läufen (0 %), 1 s"},
      {{9999, 10000, seconds(7), {}},
       47,
       u"Simulation: 9999 von 10.000 Läufen (99 %), 7 s"},
      {{9999, 10000, seconds(7), {}},
       42,
       u"Simulation: 9999 von 10.000 Läufen (99 %)"},
      {{9999, 10000, seconds(7), {}}, 41, u"Simulation: 99 %"},
      {{2147483646, 2147483647, seconds(3725), seconds(1)},
       200,
       u"Simulation: 2.147.483.646 von 2.147.483.647 Läufen (99 %), "
       u"1 h 2 min, noch etwa 1 s"},
      {{2147483647, 2147483647, seconds(100), {}},
       80,
       u"Simulation: 2.147.483.647 von 2.147.483.647 Läufen (100 %), "
       u"1 min 40 s"},
      {{2147483647, 2147483647, seconds(100), {}}, 40, u"Simulation: 100 %"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(c.state, c.columns), c.text) << c.columns;
}

TEST(ProgressTextTest, DurationsInWholeUnits) {
  const struct {
    int64_t seconds;
    std::u16string text;
  } cases[] = {
      {0, u"0 s"},          {8, u"8 s"},
      {59, u"59 s"},        {60, u"1 min"},
      {200, u"3 min 20 s"}, {3599, u"59 min 59 s"},
      {3600, u"1 h"},       {3900, u"1 h 5 min"},
      {3959, u"1 h 5 min"}, {36000000, u"10.000 h"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DurationText(seconds(c.seconds)), c.text) << c.seconds;
}

// The pace so far, told once there is one to go by, and rounded as far as
// it can be trusted.
TEST(ProgressTextTest, RemainingTimeAtThePaceSoFar) {
  const struct {
    uint64_t done, asked;
    int64_t done_at_ms, elapsed_ms;
    std::u16string text;  // empty when none is told
  } cases[] = {
      {100, 200, 2999, 2999, u""},      // too early
      {1, 101, 60000, 60000, u""},      // not yet a per cent done
      {200, 200, 60000, 60000, u""},    // all done
      {300, 1100, 3000, 3000, u"8 s"},  // 3 s for 300, 8 s for 800
      {1, 100, 3000, 3000, u"5 min"},
      {1, 2, 3000, 3000, u"3 s"},
      {1, 2, 3001, 3001, u"4 s"},  // up to the second
      {1, 2, 3000, 5000, u"1 s"},  // counting down since the count
      {1, 2, 3000, 9000, u"1 s"},  // never 0 s while work is left
      {999999, 1000000, 3000, 3000, u"1 s"},
      {10, 60, 11800, 11800, u"59 s"},
      {10, 60, 11801, 11801, u"1 min"},  // 59.005 s up to the second
      {1, 21, 10000, 10000, u"3 min 20 s"},
      {1, 21, 10240, 10240, u"3 min 20 s"},  // 204.8 s to the nearest ten
      {1, 21, 10250, 10250, u"3 min 30 s"},
      {1, 2, 3594000, 3594000, u"59 min 50 s"},
      {1, 2, 3595000, 3595000, u"1 h"},
      {1, 2, 3929000, 3929000, u"1 h 5 min"},  // to the nearest minute
      {1, 2, 3930000, 3930000, u"1 h 6 min"},
      {1, 2, 3930000, 3990000, u"1 h 5 min"},
  };
  for (const auto& c : cases) {
    const std::optional<seconds> remaining =
        RemainingTime(c.done, c.asked, milliseconds(c.done_at_ms),
                      milliseconds(c.elapsed_ms));
    EXPECT_EQ(remaining ? DurationText(*remaining) : u"", c.text)
        << c.done << " of " << c.asked << " at " << c.done_at_ms << " ms, "
        << c.elapsed_ms << " ms";
  }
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
  EXPECT_EQ(shown, "\rSimulation: 5 von 10 Läufen (50 %), 1 s");
  runs_done = 10;
  ASSERT_TRUE(clock.Advance(milliseconds(249)));
  EXPECT_EQ(shown, "\rSimulation: 5 von 10 Läufen (50 %), 1 s");
  ASSERT_TRUE(clock.Advance(milliseconds(1)));
  EXPECT_EQ(shown,
            "\rSimulation: 5 von 10 Läufen (50 %), 1 s"
            "\rSimulation: 10 von 10 Läufen (100 %), 1 s");
  // Whole seconds, rounded down: 1.75 s is still 1 s.
  ASSERT_TRUE(clock.Advance(milliseconds(500)));
  EXPECT_TRUE(
      shown.ends_with("\rSimulation: 10 von 10 Läufen (100 %), "
                      "1 s\rSimulation: 10 von 10 Läufen "
                      "(100 %), 1 s"))
      << shown;
  ASSERT_TRUE(clock.Advance(milliseconds(250)));
  EXPECT_TRUE(
      shown.ends_with("(100 %), 1 s\rSimulation: 10 von 10 Läufen "
                      "(100 %), 2 s"))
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

// On a terminal of 40 columns, and one made narrower and wider again while
// the line runs, the line takes one row and shows nothing of an earlier
// text: no redraw reaches the last column, where the terminal would wrap.
TEST_F(ProgressLineTest, OneRowWithNoLeftoverWhateverTheWidth) {
  platform.error_columns = 40;
  TerminalScreen screen(40);
  size_t seen = 0;  // bytes of standard error the screen has shown
  const auto screen_lines = [&] {
    screen.Write(platform.standard_error.substr(seen));
    seen = platform.standard_error.size();
    return screen.Lines();
  };
  using Lines = std::vector<std::string>;
  ProgressLine line(platform, 2000000, runs_done, {}, clock);
  runs_done = 400000;
  ASSERT_TRUE(clock.Advance(milliseconds(1000)));
  EXPECT_EQ(screen_lines(), Lines{"Simulation: 20 %"});
  runs_done = 1000000;
  ASSERT_TRUE(clock.Advance(milliseconds(3000)));
  EXPECT_EQ(screen_lines(), Lines{"Simulation: 50 %, noch etwa 4 s"});
  // Made narrower: the terminal cuts the row, the line pads no further.
  screen_lines();
  screen.Resize(20);
  platform.error_columns = 20;
  runs_done = 1250000;
  ASSERT_TRUE(clock.Advance(milliseconds(250)));
  // The last column, which no redraw may fill, keeps what the wider line
  // left there.
  EXPECT_EQ(screen_lines(), Lines{"62 %, noch 3 s     o"});
  screen.Resize(80);
  platform.error_columns = 80;
  runs_done = 1500000;
  ASSERT_TRUE(clock.Advance(milliseconds(250)));
  EXPECT_EQ(screen_lines(),
            Lines{"Simulation: 1.500.000 von 2.000.000 Läufen (75 %), 4 s, "
                  "noch etwa 2 s"});
  line.Stop();
  EXPECT_EQ(screen_lines(), Lines{""});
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
