// A line on standard error that shows how far a long simulation is. It
// appears only when standard error is a terminal and the work has taken
// longer than a moment, is redrawn a few times a second by a thread of its
// own, and is erased again before anything else is written, so the screen
// ends with exactly what the program would show without it. It never
// reaches the terminal's last column, whose filling wraps the line on many
// terminals and would leave a row of it behind at every redraw.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/platform.h"

namespace sammelbilder {

// The width assumed of a terminal that does not tell its own.
inline constexpr unsigned kAssumedTerminalColumns = 80;

// What the line tells at one redraw.
struct ProgressState {
  uint64_t runs_done = 0;
  uint64_t runs_asked = 0;
  std::chrono::seconds elapsed{0};
  std::optional<std::chrono::seconds> remaining;  // once it can be told
};

// The fullest of the line's forms that leaves the last of `columns` columns
// free (0 columns: kAssumedTerminalColumns), from "Simulation: 1.234.567 von
// 2.000.000 Läufen (61 %), 12 s, noch etwa 8 s" down to "61 %"; empty where
// not even that fits.
std::u16string ProgressText(const ProgressState& state, unsigned columns);

// A span of time in whole units: "8 s", "3 min 20 s", "2 min", "1 h 5 min"
// (seconds left out from an hour on).
std::u16string DurationText(std::chrono::seconds span);

// The time still to go at the pace so far: `runs_done` of `runs_asked`
// were counted `done_at` after the start, and now `elapsed` has gone. Runs
// are counted in batches, so the pace is that up to the last count, and
// the time from there counts down. None in the first seconds, before a per
// cent of the runs is done, or once all are. Rounded as far as it can be
// trusted: up to the second under a minute (never 0 s while work is left),
// to ten seconds under an hour, to the minute beyond.
std::optional<std::chrono::seconds> RemainingTime(
    uint64_t runs_done, uint64_t runs_asked, std::chrono::nanoseconds done_at,
    std::chrono::nanoseconds elapsed);

struct ProgressTiming {
  std::chrono::milliseconds first_after{1000};  // nothing shown before
  std::chrono::milliseconds refresh_every{250};
};

// The time a progress line goes by, and its waits for the next redraw.
class ProgressClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~ProgressClock() = default;
  virtual TimePoint Now() = 0;
  // Waits on `wake` with `lock` held on entry and on return, until the clock
  // reads `deadline` or later or `stopping` is true (set under the lock,
  // then `wake` notified); returns `stopping`.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock,
                         std::condition_variable& wake, TimePoint deadline,
                         const bool& stopping) = 0;
};

// The steady clock, which the program's progress line goes by.
ProgressClock& SteadyProgressClock();

class ProgressLine {
 public:
  // Watches `runs_done` count up to `runs_asked`, going by `clock`; both
  // must outlive the line. Does nothing at all when standard error is no
  // terminal or no thread can be had for it.
  ProgressLine(Platform& platform, uint64_t runs_asked,
               const std::atomic<uint64_t>& runs_done,
               ProgressTiming timing = {},
               ProgressClock& clock = SteadyProgressClock());
  ~ProgressLine() { Stop(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Ends the redrawing and erases the line if it was shown.
  void Stop();

 private:
  void Redraw();
  void Show(std::chrono::nanoseconds elapsed);
  void Erase();

  Platform& platform_;
  const uint64_t runs_asked_;
  const std::atomic<uint64_t>& runs_done_;
  const ProgressTiming timing_;
  ProgressClock& clock_;
  // The widest the line has been since it was begun: the cells that may
  // still hold its characters. 0 when nothing is shown.
  size_t shown_width_ = 0;
  // The runs last seen done, and when the count was first seen so.
  uint64_t last_done_ = 0;
  std::chrono::nanoseconds last_done_at_{0};
  std::mutex mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;
  std::thread redrawer_;
};

}  // namespace sammelbilder
