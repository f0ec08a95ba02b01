// The runs that end in a window of 64 packs (or draws), the set bits of one
// word: their statistics, found without a branch that depends on the draws,
// and how they are handed to a tally. The small-album stream finds the ends;
// these functions only read words.
// Compiled once per path: the small-album stream (small_album_stream.h) is
// inside its target region (vector_isa.h), so that its loops use that path's
// instructions, and everything here has internal linkage, one copy per path, so
// that the linker never hands one path's copy to another.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {
namespace {

// The index of the highest set bit of `bits`, which is not 0: a bit scan,
// with no test for 0 that std::countl_zero would need on a processor
// without a leading-zero count.
inline int64_t HighestBit(uint64_t bits) { return 63 - __builtin_clzll(bits); }

// The statistics of the runs that end at the set bits of `ends` (at least
// one), the packs of a window counted from the window's first, the first of
// them starting at pack `run_start` (before the window if negative). The
// minimum and the maximum are kept without a branch: which run is the
// shortest is random.
// (Counted in the loop: a portable build has no popcount instruction.)
inline PackStatistics RunsEndingAt(uint64_t ends, int64_t run_start) {
  PackStatistics runs;
  runs.total_packs = HighestBit(ends) + 1 - run_start;
  int64_t shortest = std::numeric_limits<int64_t>::max();
  int64_t longest = 0;
  for (; ends != 0; ends &= ends - 1) {
    ++runs.run_count;
    const int64_t next_start = std::countr_zero(ends) + 1;
    const int64_t packs = next_start - run_start;
    shortest = std::min(shortest, packs);
    longest = std::max(longest, packs);
    run_start = next_start;
  }
  runs.min_packs = shortest;
  runs.max_packs = longest;
  return runs;
}

// The set bits of a word, inline: a portable build has no popcount
// instruction, and the library's function costs a call per window.
inline uint64_t CountBits(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return (bits * 0x0101010101010101) >> 56;
}

// Counts the runs that end at the set bits of `ends` (at least one) with
// `count`, the packs counted as for RunsEndingAt: the first run, which began
// at `run_start`, by count(packs, 1); every later one, between two ends, by
// how long it is at least, count.AtLeast(packs, runs) for 1 up to its
// length. A run between two ends is k packs or longer where the k - 1 bits
// above its first end are clear, so shifting the ends one more bit each
// time and keeping the ends that still see none above them counts the runs
// of every length at once, with no branch on how many have a given length:
// a run of small albums is a few packs, and counting run after run into the
// same few counters would wait for each count to be stored.
template <typename Count>
void CountRunsEndingAt(uint64_t ends, int64_t run_start, Count& count) {
  count(std::countr_zero(ends) + 1 - run_start, 1);
  uint64_t open = ends & ~(uint64_t{1} << (63 - std::countl_zero(ends)));
  count.AtLeast(1, CountBits(open));
  // A few steps whatever the window holds, then as many as it needs: where
  // the steps end is random, and a branch on it each step would often be
  // guessed wrong.
  constexpr int64_t kFirstSteps = 8;
  int64_t packs = 1;
#pragma GCC unroll 8
  for (; packs <= kFirstSteps; ++packs) {
    open &= ~(ends >> packs);
    count.AtLeast(packs + 1, CountBits(open));
  }
  for (; open != 0; ++packs) {
    open &= ~(ends >> packs);
    count.AtLeast(packs + 1, CountBits(open));
  }
}

// Whether `bits` holds `length` (1 to 63) consecutive set bits: after k
// doublings bit i stands for bits i to i + 2^k - 1, and one more shift by
// less than that covers the rest.
inline bool HasSetStretch(uint64_t bits, int64_t length) {
  int64_t covered = 1;
  for (; covered * 2 <= length; covered *= 2) bits &= bits >> covered;
  if (covered < length) bits &= bits >> (length - covered);
  return bits != 0;
}

// Whether a run between two of the ends (set bits) of a window is longer
// than `longest` packs: whether `longest` packs in a row between two ends
// end none.
inline bool RunBetweenLongerThan(uint64_t ends, int64_t longest) {
  if (longest >= 63) return false;  // no two ends of a window are further apart
  const uint64_t lowest = ends & (~ends + 1);
  const uint64_t highest = uint64_t{1} << HighestBit(ends);
  const uint64_t between = ~ends & (highest - 1) & ~(lowest | (lowest - 1));
  return HasSetStretch(between, longest);
}

// How many runs end at the set bits of `ends` (at least one) and their
// packs in all, the first run starting at `run_start`; no minimum or maximum.
inline PackStatistics RunCountAndTotal(uint64_t ends, int64_t run_start) {
  PackStatistics runs;
  runs.total_packs = HighestBit(ends) + 1 - run_start;
  runs.run_count = CountBits(ends);
  return runs;
}

// The statistics of the runs of a window as they change those of `seen`
// (runs taken before, at least one): once `seen` holds a run of the fewest
// packs a run can take, and no run between two ends of the window is longer
// than its longest, only the window's first run, which began before its
// first end, can be new in minimum or maximum. Else every run is looked at.
inline PackStatistics WindowRuns(uint64_t ends, int64_t run_start,
                                 const PackStatistics& seen,
                                 int64_t fewest_packs) {
  if (seen.run_count == 0 || seen.min_packs > fewest_packs ||
      RunBetweenLongerThan(ends, seen.max_packs)) [[unlikely]]
    return RunsEndingAt(ends, run_start);
  const int64_t first_run = std::countr_zero(ends) + 1 - run_start;
  PackStatistics runs = RunCountAndTotal(ends, run_start);
  runs.min_packs = std::min(seen.min_packs, first_run);
  runs.max_packs = std::max(seen.max_packs, first_run);
  return runs;
}

// Hands the runs ending at the set bits of `ends` in the window of packs
// from `first` to `tally`, all at once where the tally allows it, else one by
// one; moves `run_start` to the pack after the last run taken. Returns
// whether the tally wants more runs. `fewest_packs` is the fewest packs a
// run can take; `state_after(pack)` is the state after the last draw of a
// pack of the window.
template <typename Tally, typename StateAfter>
bool TakeWindow(Tally& tally, uint64_t ends, uint32_t first,
                StateAfter state_after, int64_t& run_start,
                int64_t fewest_packs) {
  if (ends == 0) return true;
  const int64_t window_start = run_start - first;
  // A tally that counts every run by its pack count finds the smallest and
  // the largest among its counts; one that keeps only the statistics needs
  // them from each window.
  const PackStatistics batch =
      Tally::kCountsEveryRun
          ? RunCountAndTotal(ends, window_start)
          : WindowRuns(ends, window_start, tally.unmarked(), fewest_packs);
  if (tally.TakesBatch(batch.run_count, batch.total_packs)) [[likely]] {
    run_start += batch.total_packs;
    tally.TakeBatch(batch, state_after(run_start - 1), [&](auto& count) {
      CountRunsEndingAt(ends, window_start, count);
    });
    return true;
  }
  for (; ends != 0; ends &= ends - 1) {
    const uint32_t end_pack = first + std::countr_zero(ends);
    if (!tally.Take(end_pack + 1 - run_start, state_after(end_pack)))
      return false;
    run_start = end_pack + 1;
  }
  return true;
}

// The draws that end a run of an album of two pictures with one draw a
// pack, among 64 draws whose pictures are the bits of `pictures`. A run
// ends at the first draw that differs from the run's first one, which is
// the first change of picture after the run's first draw. So the run ends
// are the changes of picture taken greedily, each at least two draws after
// the one before; in a stretch of changes on consecutive draws that is
// every other one from the stretch's first on, whose parity tells which.
// `before` is the picture of the draw before the first; `ends_before`
// whether that draw ended a run (the first draw then starts one and cannot
// end it).
inline uint64_t TwoPictureRunEnds(uint64_t pictures, uint64_t before,
                                  bool ends_before) {
  constexpr uint64_t kEven = 0x5555555555555555;
  uint64_t changes = pictures ^ (pictures << 1 | before);
  if (ends_before) changes &= ~uint64_t{1};
  const uint64_t stretch_starts = changes & ~(changes << 1);
  // Adding its first bit clears a stretch: what is cleared is the stretches
  // that start at an even draw.
  const uint64_t even_stretches =
      changes & ~(changes + (stretch_starts & kEven));
  return (even_stretches & kEven) | (changes & ~even_stretches & ~kEven);
}

}  // namespace
}  // namespace sammelbilder
