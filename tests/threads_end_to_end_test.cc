// The program on all its threads, run as a user runs it: the progress line
// on a terminal, threads and memory that the system refuses, and signals
// during long work.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/program_runner.h"
#include "tests/terminal_screen.h"

namespace sammelbilder {
namespace {

using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::RunOnTerminal;
using testing_support::RunProgram;
using testing_support::TargetIsWindows;
using testing_support::TerminalScreen;

// Work on many threads, in a test of what it leaves on standard error.
const std::vector<std::string> kLongWork = {"5000000", "1", "8"};

// On one processor the work lasts long enough for the line to show; a
// program built with a sanitizer is slow enough on all of them, and is
// given fewer runs (on two cores under the thread sanitizer 10000 runs take
// a minute).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Work that a progress line goes with: about two seconds on one processor,
// and runs enough that the line's fullest form takes more than 40 columns.
const std::vector<std::string> kWorkInRuns =
    kSanitized ? std::vector<std::string>{"50000", "5", "500"}
               : std::vector<std::string>{"50000", "5", "10000"};
const char* const kRunsOfTheWork =
    kSanitized ? " von 500 L\xC3\xA4ufen (" : " von 10.000 L\xC3\xA4ufen (";

// The texts a progress line drew on a terminal, one for each redraw.
std::vector<std::string> ProgressRedraws(const std::string& output) {
  std::vector<std::string> redraws;
  for (size_t at = output.find("\rSimulation: "); at != std::string::npos;
       at = output.find("\rSimulation: ", at + 1)) {
    const size_t end = output.find('\r', at + 1);
    std::string text = output.substr(at + 1, end - at - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    redraws.push_back(text);
  }
  return redraws;
}

// A redraw in the line's fullest form ("Simulation: 8192 von 10.000 Läufen
// (81 %), 4 s, noch etwa 1 s") tells the whole seconds gone by: from three
// seconds on, with a per cent done and runs left, it tells the time still to
// go. Timed by the program's own clock, so a loaded machine cannot fail it.
void ExpectRemainingTimeOnceDue(const std::string& redraw) {
  long long done = 0, asked = 0, per_cent = 0, seconds = 0;
  std::string text = redraw;
  std::erase(text, '.');  // the digits' grouping
  if (std::sscanf(text.c_str(),
                  "Simulation: %lld von %lld L\xC3\xA4ufen (%lld %%), %lld s",
                  &done, &asked, &per_cent, &seconds) != 4)
    return;
  if (seconds >= 3 && done * 100 >= asked && done < asked) {
    EXPECT_NE(redraw.find(", noch etwa "), std::string::npos) << redraw;
  }
}

// Whether the tests run the program on its plain portable path, which takes
// several seconds for the work (on one processor) on any machine of today.
bool OnThePortablePath() {
  const char* path = std::getenv("SAMMELBILDER_ENGINE");
  return path != nullptr && std::string(path) == "portable";
}

// On a terminal that tells no width (taken as 80 columns) and on one of 40,
// where the runs do not fit: the line never fills the last column, where
// the terminal would wrap and leave a row behind, and is erased before the
// report.
TEST(ThreadsEndToEndTest, ProgressLineOnATerminalIsErasedBeforeTheReport) {
  if (TargetIsWindows()) GTEST_SKIP() << "the console has no pseudo-terminal";
  const Outcome plain = RunProgram({kWorkInRuns, "\n"});
  ASSERT_EQ(plain.exit_code, 0);
  ASSERT_NE(plain.output.find("Durchschnitt: "), std::string::npos);

  for (unsigned short columns : {0, 40}) {
    testing_support::TerminalShape shape{columns};
    shape.one_processor = !kSanitized;
    const auto start = std::chrono::steady_clock::now();
    const Outcome shown =
        RunOnTerminal(kWorkInRuns, {{plain.output, "\n"}}, true, shape);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(shown.exit_code, 0);
    // The screen ends with exactly the report: the progress line, if any,
    // took one row, was erased, and the report was written over its blank
    // row.
    TerminalScreen screen(columns == 0 ? 80 : columns), report = screen;
    screen.Write(shown.output);
    report.Write(plain.output);
    EXPECT_EQ(screen.Lines(), report.Lines()) << columns;
    const std::vector<std::string> redraws = ProgressRedraws(shown.output);
    // Nothing is drawn in the first second of the program's work.
    if (elapsed < std::chrono::milliseconds(900)) {
      EXPECT_TRUE(redraws.empty()) << columns;
    }
    if (OnThePortablePath() && !kSanitized) {
      ASSERT_FALSE(redraws.empty()) << "no progress in a long simulation";
    }
    for (const std::string& redraw : redraws) {
      if (columns == 0) {
        EXPECT_NE(redraw.find(kRunsOfTheWork), std::string::npos) << redraw;
        ExpectRemainingTimeOnceDue(redraw);
      }
    }
  }
}

TEST(ThreadsEndToEndTest, NothingOnStandardErrorWhenItIsNoTerminal) {
  const Outcome outcome = RunProgram({kLongWork, "\n"});
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.output.rfind("Ergebnis:\r\n", 0), 0u);
}

// Inputs walked on many threads: many runs of a small album, and runs of a
// large album split by picture ranges.
const std::vector<std::vector<std::string>> kManyThreadInputs = {
    {"640", "5", "3000"}, {"1048576", "3", "2"}};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kLeakCheckerThreads = 1;
#else
constexpr int kLeakCheckerThreads = 0;
#endif

TEST(ThreadsEndToEndTest, RefusedThreadsGiveTheSameReport) {
  if (TargetIsWindows()) GTEST_SKIP() << "no process limits under Wine";
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  for (const std::vector<std::string>& arguments : kManyThreadInputs) {
    const Outcome plain = RunProgram({arguments, "\n"});
    Invocation refused{arguments, "\n"};
    // A user of its own, allowed one process: the program itself, and no
    // thread besides it. The leak checker needs a thread of its own at the
    // end, so under it one helper thread at a time is allowed.
    refused.user_id = std::to_string(60000 + getpid() % 5000);
    refused.process_limit = kLeakCheckerThreads + 1;
    const Outcome outcome = RunProgram(refused);
    EXPECT_EQ(outcome.output, plain.output) << arguments[0];
    EXPECT_EQ(outcome.error, "") << arguments[0];
    EXPECT_EQ(outcome.exit_code, 0) << arguments[0];
  }
}

// Whatever the limit on the address space, the program gives the report or
// the out-of-memory line, and never ends any other way.
TEST(ThreadsEndToEndTest, RefusedMemoryOnManyThreadsGivesOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space";
#endif
  if (TargetIsWindows()) GTEST_SKIP() << "no address-space limit under Wine";
  for (const std::vector<std::string>& arguments : kManyThreadInputs) {
    const Outcome plain = RunProgram({arguments, "\n"});
    for (int megabytes = 8; megabytes <= 160; megabytes += 19) {
      Invocation limited{arguments, "\n"};
      limited.limits = "-v " + std::to_string(megabytes * 1024);
      const Outcome outcome = RunProgram(limited);
      const std::string input =
          arguments[0] + " under " + std::to_string(megabytes) + " MB";
      if (outcome.output != plain.output) {
        EXPECT_EQ(outcome.output, "EOutOfMemory: Zu wenig Arbeitsspeicher\r\n")
            << input;
      }
      EXPECT_EQ(outcome.error, "") << input;
      EXPECT_EQ(outcome.exit_code, 0) << input;
    }
  }
}

TEST(ThreadsEndToEndTest, SignalDuringLongWorkEndsTheProcessAtOnce) {
  if (TargetIsWindows()) GTEST_SKIP() << "no POSIX signals under Wine";
  for (int signal_number : {SIGINT, SIGTERM}) {
    Invocation interrupted{{"536870909", "1", "1"}, "\n"};
    interrupted.signal = signal_number;
    interrupted.signal_delay_ms = 300;
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = RunProgram(interrupted);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(20));
    EXPECT_EQ(outcome.signal, signal_number);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.error, "");
  }
}

}  // namespace
}  // namespace sammelbilder
