#include "simulator/progress_line.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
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

constexpr ProgressTiming kQuick{milliseconds(0), milliseconds(2)};

TEST(ProgressLineTest, ShownOnATerminalAndErasedWhenStopped) {
  FakePlatform platform;
  platform.error_is_terminal = true;
  std::atomic<uint64_t> runs_done{5};
  ProgressLine line(platform, 10, runs_done, kQuick);
  std::this_thread::sleep_for(milliseconds(30));
  runs_done = 10;
  std::this_thread::sleep_for(milliseconds(30));
  line.Stop();
  const std::string& shown = platform.standard_error;
  EXPECT_NE(shown.find("\rSimulation: 5 von 10 Läufen fertig (50 %), 0 s"),
            std::string::npos);
  EXPECT_NE(shown.find("\rSimulation: 10 von 10 Läufen fertig (100 %), 0 s"),
            std::string::npos);
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  // The line ends blank and the cursor back at its start.
  EXPECT_EQ(ScreenLines(shown), std::vector<std::string>{""}) << shown;
  EXPECT_EQ(shown.back(), '\r');
  const size_t bytes_after_stop = shown.size();
  line.Stop();
  EXPECT_EQ(platform.standard_error.size(), bytes_after_stop);
}

TEST(ProgressLineTest, NothingWhenStandardErrorIsNoTerminal) {
  FakePlatform platform;
  std::atomic<uint64_t> runs_done{3};
  {
    ProgressLine line(platform, 10, runs_done, kQuick);
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(platform.standard_error, "");
}

TEST(ProgressLineTest, NothingWhenTheWorkEndsInTime) {
  FakePlatform platform;
  platform.error_is_terminal = true;
  std::atomic<uint64_t> runs_done{3};
  { ProgressLine line(platform, 10, runs_done, {seconds(3600), seconds(1)}); }
  EXPECT_EQ(platform.standard_error, "");
}

}  // namespace
}  // namespace sammelbilder
