// The coverage of the stream at every position of its period, where it
// exceeds a threshold, as the gaps between draws of a picture that cause it.
// The coverage C(s) of position s (a state after s draws) is the number of
// draws after s until every picture has been drawn, so a run that starts at s
// takes ceil(C(s) / pack) packs; it depends only on s modulo the period.
//
// The sweep walks the period forward and keeps, for every picture, where
// it was last drawn. When picture x is drawn at p after a gap of more than
// the threshold T since its last draw at o, x is missing from the T draws
// after every s from o to p - T - 1, and its next draw after s is p. So
// C(s) > T exactly where some picture's gap covers s, and C(s) is then the
// largest p - s among those gaps. One load, one store and one compare per
// position; the pieces of the period are swept on all threads, each piece
// walking on past its end until every picture has been drawn again there.
// Only the gaps are kept, a few bytes for each stretch of positions.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/threads/worker_threads.h"

#if defined(__GNUC__) && !defined(__clang__)
#define SAMMELBILDER_ALIGNED_LOOPS \
  __attribute__((noinline, optimize("align-loops=64")))
#else
#define SAMMELBILDER_ALIGNED_LOOPS
#endif

namespace sammelbilder {

// A gap longer than the threshold between two draws of a picture: the
// picture is missing from the threshold's draws after every position s from
// `first` to `last`, and drawn next at first + length, so the coverage at s
// is at least first + length - s.
struct CoverageGap {
  uint32_t first;  // positions of the period
  uint32_t last;
  uint32_t length;  // draws from `first` to the picture's next draw

  uint64_t CoverageAt(uint64_t position) const {
    return uint64_t{first} + length - position;
  }

  friend bool operator==(const CoverageGap&, const CoverageGap&) = default;
};

struct SweepShape {
  uint32_t album_size;  // at least 1, at most the period
  uint32_t threshold;   // coverages above it are kept
  uint32_t step;        // only positions that are multiples of it (a power
                        // of two, at most the period) are kept
  // Pictures 0 .. present-1 are there before any draw: the coverage is
  // that of the others (fewer than album_size).
  uint32_t present = 0;
};

// The pictures of the `count` draws of `Stream` after the state `seed`, one
// at a time: the fill of a stream that no instruction-set path serves.
template <typename Stream>
void FillPicturesOneByOne(uint32_t seed, uint32_t album_size,
                          uint32_t* pictures, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    seed = Stream::Next(seed);
    pictures[i] = Stream::Picture(seed, album_size);
  }
}

using CoverageGaps = std::vector<CoverageGap>;

// What the pieces of one sweep share.
struct SweepControl {
  // Gaps kept by all pieces, beyond which the sweep stops.
  uint64_t found_limit = UINT64_MAX;
  // Called from any thread with the positions swept since the last call.
  std::function<void(uint64_t)> on_swept = [](uint64_t) {};
  // How the pictures of the program's stream are made: by the chosen path's
  // instructions, or one at a time when none is named. Other streams are
  // always filled one at a time.
  PictureFill fill_pictures = nullptr;
  std::atomic<uint64_t> found_total{0};
  std::atomic<bool> stop{false};
};

// Sweeps the positions first .. last-1 (last at most the period) of the
// stream whose position 0 is the state `origin_seed`.
template <typename Stream>
class PieceSweep {
 public:
  PieceSweep(uint32_t origin_seed, SweepShape shape, uint64_t first,
             uint64_t last)
      : origin_seed_(origin_seed),
        shape_(shape),
        first_(first),
        last_(last),
        last_seen_(shape.album_size, static_cast<uint32_t>(first)) {}

  // Appends the gaps that cover the positions of the piece (multiples of
  // the step) whose coverage exceeds the threshold to `found`, each gap
  // ending at the piece's last position at the latest. Stops early, and
  // returns false, once the control's stop is set; sets it when the gaps of
  // all pieces pass its limit.
  bool Sweep(CoverageGaps& found, SweepControl& control) {
    found_ = &found;
    if (!SweepInside(control)) return false;
    SweepPastEnd();
    return true;
  }

 private:
  static constexpr uint32_t kBlock = 2048;  // a multiple of the fill's grain
  static_assert(kBlock % kPictureFillGrain == 0);
  // Positions swept between two reports, for a progress display.
  static constexpr uint64_t kPositionsPerShow = uint64_t{1} << 22;

  // Positions first+1 .. last-1, in blocks of pictures made by the fill.
  bool SweepInside(SweepControl& control) {
    constexpr AffineStep kBlockStep = Stream::Steps(kBlock);
    uint32_t seed = Stream::Jump(origin_seed_, first_);
    alignas(64) uint32_t pictures[kBlock];
    size_t counted = 0;
    uint64_t shown = first_;
    for (uint64_t position = first_ + 1; position < last_; position += kBlock) {
      Fill(control, seed, pictures);
      seed = Stream::Apply(kBlockStep, seed);
      const uint32_t count =
          static_cast<uint32_t>(std::min<uint64_t>(kBlock, last_ - position));
      TakeDraws(pictures, count, position);
      if (found_->size() != counted) {
        const uint64_t added = found_->size() - counted;
        counted = found_->size();
        if (control.found_total.fetch_add(added) + added > control.found_limit)
          control.stop.store(true, std::memory_order_relaxed);
      }
      if (control.stop.load(std::memory_order_relaxed)) return false;
      if (position + count - shown >= kPositionsPerShow) {
        control.on_swept(position + count - shown);
        shown = position + count;
      }
    }
    control.on_swept(last_ - shown);
    return true;
  }

  void Fill(const SweepControl& control, uint32_t seed, uint32_t* pictures) {
    if constexpr (std::is_same_v<Stream, ProgramStream>) {
      if (control.fill_pictures != nullptr)
        return control.fill_pictures(seed, shape_.album_size, pictures, kBlock);
    }
    FillPicturesOneByOne<Stream>(seed, shape_.album_size, pictures, kBlock);
  }

  // Its loop on a line of 64 bytes: GCC aligns loops only where little
  // padding is needed, and this one, where it crossed a line, ran a third
  // slower on AMD EPYC, depending on where the linker put the code.
  SAMMELBILDER_ALIGNED_LOOPS void TakeDraws(const uint32_t* pictures,
                                            uint32_t count, uint64_t position) {
    // Locals, so that the stores to last_seen are not taken to change them.
    uint32_t* const last_seen = last_seen_.data();
    const uint32_t threshold = shape_.threshold;
    const uint32_t start = static_cast<uint32_t>(position);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t picture = pictures[i];
      const uint32_t here = start + i;
      // Gaps are shorter than the period, so 32 bits hold them.
      const uint32_t gap = here - last_seen[picture];
      last_seen[picture] = here;
      if (gap > threshold) [[unlikely]]
        RecordGap(position + i, gap, picture);
    }
  }

  // Positions last, last+1, ... until every picture not there before has
  // been drawn there: gaps open at the piece's end close there.
  void SweepPastEnd() {
    std::vector<bool> drawn(shape_.album_size, false);
    uint32_t open = shape_.album_size - shape_.present;
    uint32_t seed = Stream::Jump(origin_seed_, last_ - 1);
    for (uint64_t position = last_; open > 0; ++position) {
      seed = Stream::Next(seed);
      const uint32_t picture = Stream::Picture(seed, shape_.album_size);
      if (picture < shape_.present || drawn[picture]) continue;
      drawn[picture] = true;
      --open;
      const uint32_t gap =
          static_cast<uint32_t>(position) - last_seen_[picture];
      if (gap > shape_.threshold) RecordGap(position, gap, picture);
    }
  }

  // `picture` drawn at `position` after `gap` draws without it is missing
  // from the threshold's draws after every s from position - gap to
  // position - threshold - 1, and its next draw after s is at `position`;
  // a picture there before any draw is never missing. Out of line: inside
  // the loop over the draws it would cost that loop registers, and it is
  // seldom called.
  __attribute__((noinline)) void RecordGap(uint64_t position, uint32_t gap,
                                           uint32_t picture) {
    if (picture < shape_.present) return;
    const uint64_t from = position - gap;
    const uint64_t to = std::min(position - shape_.threshold - 1, last_ - 1);
    const uint64_t step = shape_.step;
    if (((from + step - 1) & ~(step - 1)) > to) return;  // no position kept
    found_->push_back(
        {static_cast<uint32_t>(from), static_cast<uint32_t>(to), gap});
  }

  const uint32_t origin_seed_;
  const SweepShape shape_;
  const uint64_t first_;
  const uint64_t last_;
  std::vector<uint32_t> last_seen_;  // low 32 bits of each picture's last draw
  CoverageGaps* found_ = nullptr;
};

// The gaps that cover the positions of the whole period (multiples of the
// step) whose coverage exceeds the threshold, for the stream whose position
// 0 is the state `origin_seed`; nothing when more than the control's limit
// would be kept. Swept in pieces on up to `thread_count` threads.
template <typename Stream>
std::optional<CoverageGaps> SweepPeriod(uint32_t origin_seed, SweepShape shape,
                                        unsigned thread_count,
                                        SweepControl& control) {
  // A few pieces per thread, so that a busy core delays the end little.
  const uint64_t piece_count = std::min<uint64_t>(
      Stream::kPeriod, uint64_t{std::max(thread_count, 1u)} * 4);
  std::vector<CoverageGaps> found(piece_count);
  ParallelFor(thread_count, piece_count, [&](size_t i) {
    const uint64_t first = Stream::kPeriod * i / piece_count;
    const uint64_t last = Stream::kPeriod * (i + 1) / piece_count;
    PieceSweep<Stream> piece(origin_seed, shape, first, last);
    piece.Sweep(found[i], control);
  });
  if (control.stop.load()) return std::nullopt;
  CoverageGaps gaps;
  for (const CoverageGaps& piece : found)
    gaps.insert(gaps.end(), piece.begin(), piece.end());
  return gaps;
}

}  // namespace sammelbilder
