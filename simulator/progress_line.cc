#include "simulator/progress_line.h"

#include <algorithm>
#include <system_error>

#include "console/decimal_text.h"

namespace sammelbilder {

namespace {

using std::chrono::seconds;

// The pace of the first seconds, while the threads start, tells too little
// of the rest.
constexpr std::chrono::nanoseconds kEstimateAfter = seconds(3);

// The columns the line may fill on a terminal of `columns` (0: unknown),
// all but the last.
size_t UsableColumns(unsigned columns) {
  return (columns == 0 ? kAssumedTerminalColumns : columns) - 1;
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

std::u16string DurationText(seconds span) {
  const int64_t all = span.count();
  // Appended part by part: a text put before a temporary one is inserted
  // into it, which GCC takes for an overlapping copy.
  std::u16string text;
  const auto add = [&text](int64_t count, std::u16string_view unit) {
    if (!text.empty()) text += u' ';
    text += GroupedInteger(count);
    text += unit;
  };
  if (all < 60) {
    add(all, u" s");
  } else if (all < 3600) {
    add(all / 60, u" min");
    if (all % 60 != 0) add(all % 60, u" s");
  } else {
    add(all / 3600, u" h");
    if (all / 60 % 60 != 0) add(all / 60 % 60, u" min");
  }
  return text;
}

std::optional<seconds> RemainingTime(uint64_t runs_done, uint64_t runs_asked,
                                     std::chrono::nanoseconds done_at,
                                     std::chrono::nanoseconds elapsed) {
  if (elapsed < kEstimateAfter || runs_done >= runs_asked ||
      static_cast<unsigned __int128>(runs_done) * 100 < runs_asked)
    return std::nullopt;
  using Wide = unsigned __int128;
  constexpr Wide kSecond = 1'000'000'000;  // in nanoseconds
  // At most 99 times the time so far, as a per cent is done.
  const Wide at_done =
      static_cast<Wide>(done_at.count()) * (runs_asked - runs_done) / runs_done;
  const Wide since = static_cast<Wide>((elapsed - done_at).count());
  const Wide left = at_done > since ? at_done - since : 0;
  const auto rounded = [left](Wide step) {
    return seconds(
        static_cast<int64_t>((left + step / 2) / step * step / kSecond));
  };
  if (left < 60 * kSecond) {
    // Work is left, so never "0 s".
    return seconds(std::max<int64_t>(
        1, static_cast<int64_t>((left + kSecond - 1) / kSecond)));
  }
  if (const seconds tens = rounded(10 * kSecond); tens < std::chrono::hours(1))
    return tens;
  return rounded(60 * kSecond);
}

std::u16string ProgressText(const ProgressState& state, unsigned columns) {
  // Whole per cent, rounded down, so that 100 % means all runs are done.
  const uint64_t per_cent =
      state.runs_asked == 0
          ? 0
          : static_cast<uint64_t>(
                static_cast<unsigned __int128>(state.runs_done) * 100 /
                state.runs_asked);
  const std::u16string share =
      GroupedInteger(static_cast<int64_t>(per_cent)) + u" %";
  const std::u16string runs =
      u"Simulation: " + GroupedInteger(static_cast<int64_t>(state.runs_done)) +
      u" von " + GroupedInteger(static_cast<int64_t>(state.runs_asked)) +
      u" Läufen (" + share + u")";
  std::u16string about, briefly;  // the time still to go, if told
  if (state.remaining) {
    about = u", noch etwa " + DurationText(*state.remaining);
    briefly = u", noch " + DurationText(*state.remaining);
  }
  const std::u16string forms[] = {
      runs + u", " + DurationText(state.elapsed) + about,
      runs + about,
      u"Simulation: " + share + about,
      share + briefly,
      share,
  };
  const size_t room = UsableColumns(columns);
  for (const std::u16string& form : forms) {
    if (form.size() <= room) return form;
  }
  return u"";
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
    Show(clock_.Now() - start);
    next += timing_.refresh_every;
  }
}

// Each redraw goes back to the line's start and pads over what is left of
// a longer earlier text, though never into the last column: on a terminal
// made narrower since, the padding would wrap as a long text does.
void ProgressLine::Show(std::chrono::nanoseconds elapsed) {
  const unsigned columns = platform_.StandardErrorColumns();
  ProgressState state;
  state.runs_done = runs_done_.load(std::memory_order_relaxed);
  state.runs_asked = runs_asked_;
  state.elapsed = std::chrono::duration_cast<seconds>(elapsed);
  if (state.runs_done != last_done_) {
    last_done_ = state.runs_done;
    last_done_at_ = elapsed;
  }
  state.remaining =
      RemainingTime(state.runs_done, runs_asked_, last_done_at_, elapsed);
  std::u16string text = ProgressText(state, columns);
  const size_t covered = std::min(shown_width_, UsableColumns(columns));
  if (text.empty() && covered == 0) return;
  shown_width_ = std::max(shown_width_, text.size());
  text.append(covered > text.size() ? covered - text.size() : 0, u' ');
  platform_.WriteStandardError(
      platform_.EncodeText(platform_.ConsoleOutputCodePage(), u"\r" + text));
}

void ProgressLine::Erase() {
  if (shown_width_ == 0) return;
  std::string blank(
      std::min(shown_width_, UsableColumns(platform_.StandardErrorColumns())) +
          2,
      ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  platform_.WriteStandardError(blank);
  shown_width_ = 0;
}

}  // namespace sammelbilder
