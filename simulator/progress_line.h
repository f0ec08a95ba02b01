// A line on standard error that shows how far a long simulation is. It
// appears only when standard error is a terminal and the work has taken
// longer than a moment, is redrawn a few times a second by a thread of its
// own, and is erased again before anything else is written, so the screen
// ends with exactly what the program would show without it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "console/platform.h"

namespace sammelbilder {

// The line's text for `runs_done` of `runs_asked` runs after `elapsed`.
std::u16string ProgressText(uint64_t runs_done, uint64_t runs_asked,
                            std::chrono::seconds elapsed);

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
  void Show(std::chrono::seconds elapsed);
  void Erase();

  Platform& platform_;
  const uint64_t runs_asked_;
  const std::atomic<uint64_t>& runs_done_;
  const ProgressTiming timing_;
  ProgressClock& clock_;
  size_t shown_width_ = 0;  // characters of the line on screen, 0 if none
  std::mutex mutex_;
  std::condition_variable stop_requested_;
  bool stopping_ = false;
  std::thread redrawer_;
};

}  // namespace sammelbilder
