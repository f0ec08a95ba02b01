/*
 * Draws a progress line from a thread of its own, which sleeps between redraws and reads the
 * counter that the work advances. Stop sets the flag under the mutex, then wakes and joins that
 * thread before erasing, so the two never write the line at once. Without a terminal or a thread,
 * Stop has nothing to do.
 */
#include "simulator/progress_line.h"

#include <algorithm>
#include <system_error>

namespace sammelbilder {

namespace {

std::u16string Decimal(uint64_t value) {
  std::u16string digits;
  // Tests after the first digit, so that 0 gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

class SteadyClock final : public ProgressClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock,
                 std::condition_variable& wake, TimePoint deadline,
                 const bool& stopping) override {
    // The predicate is checked before sleeping too, so a stop requested earlier is not missed, and
    // a spurious wake does not cause a redraw.
    return wake.wait_until(lock, deadline, [&] { return stopping; });
  }
};

}  // namespace

// Never destroyed, so that no order of destruction at exit can matter.
ProgressClock& SteadyProgressClock() {
  static SteadyClock* const clock = new SteadyClock;
  return *clock;
}

// The product is taken in 128 bits because runs_done * 100 can overflow 64. With 999 of 1000 runs
// done, 99900 / 1000 gives 99.
std::u16string ProgressText(uint64_t runs_done, uint64_t runs_asked,
                            std::chrono::seconds elapsed) {
  // Whole per cent, rounded down, so that 100 % means all runs are done.
  const uint64_t per_cent =
      runs_asked == 0
          ? 0
          : static_cast<uint64_t>(static_cast<unsigned __int128>(runs_done) *
                                  100 / runs_asked);
  return u"Simulation: " + Decimal(runs_done) + u" von " + Decimal(runs_asked) +
         u" Läufen fertig (" + Decimal(per_cent) + u" %), " +
         Decimal(static_cast<uint64_t>(elapsed.count())) + u" s";
}

ProgressLine::ProgressLine(Platform& platform, uint64_t runs_asked,
                           const std::atomic<uint64_t>& runs_done,
                           ProgressTiming timing, ProgressClock& clock)
    : platform_(platform),
      runs_asked_(runs_asked),
      runs_done_(runs_done),
      timing_(timing),
      clock_(clock) {
  if (!platform_.StandardErrorIsTerminal()) return;
  try {
    redrawer_ = std::thread([this] { Redraw(); });
  } catch (const std::system_error&) {
    // No thread to spare: the work goes on without a progress line.
  }
}

void ProgressLine::Stop() {
  // Also covers the destructor's call after an explicit Stop, when the thread is already joined.
  if (!redrawer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_requested_.notify_one();
  redrawer_.join();
  Erase();
}

void ProgressLine::Redraw() {
  const auto start = clock_.Now();
  auto next = start + timing_.first_after;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!clock_.WaitUntil(lock, stop_requested_, next, stopping_)) {
    Show(
        std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - start));
    // Counts from the last deadline, not from now, so drawing time does not add up: by default
    // 1000, 1250, 1500 ms.
    next += timing_.refresh_every;
  }
}

// Each redraw goes back to the line's start and pads over what is left of
// a longer earlier text.
void ProgressLine::Show(std::chrono::seconds elapsed) {
  std::u16string text = ProgressText(runs_done_.load(std::memory_order_relaxed),
                                     runs_asked_, elapsed);
  const size_t width = text.size();
  // After a text of 40 characters, one of 38 gets 2 spaces.
  text.append(shown_width_ > width ? shown_width_ - width : 0, u' ');
  platform_.WriteStandardError(
      platform_.EncodeText(platform_.ConsoleOutputCodePage(), u"\r" + text));
  shown_width_ = std::max(shown_width_, width);
}

void ProgressLine::Erase() {
  if (shown_width_ == 0) return;
  // The two extra characters are the carriage returns: a width of 40 writes 42, and the cursor
  // ends at the line's start.
  std::string blank(shown_width_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  platform_.WriteStandardError(blank);
  shown_width_ = 0;
}

}  // namespace sammelbilder
