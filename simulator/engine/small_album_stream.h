// Runs of an album of at most 64 pictures, walked as one stream of packs.
// Every run starts at a pack boundary, so the marks of a run are the OR of
// whole packs: a path fills a block of packs, each with one 64-bit mask of
// the pictures it did not draw and the state after its last draw, and a
// scan takes the packs out of the run's missing pictures, ending a run at
// the pack that leaves none and starting the next one at the pack after it.
// A run thus costs no fresh jump-ahead, no fresh vector states and no branch
// that depends on the draws; only handing the run to the walk is per run.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "simulator/engine/pack_statistics.h"
#include "simulator/engine/run_plan.h"
#include "simulator/engine/run_tally.h"

namespace sammelbilder {

// One block of packs, filled by a path: for each pack the state after its
// last draw and the mask of every picture but those it drew. Room for a
// whole vector step beyond the block.
struct DrawBlock {
  static constexpr uint32_t kDraws = 2048;
  static constexpr uint32_t kSlack = 128;
  alignas(64) uint32_t pack_states[kDraws + kSlack];
  alignas(64) uint64_t pack_kept[kDraws + kSlack];
  // 1 for each pack of the block that ends a run, else 0.
  alignas(64) uint8_t run_end_flags[kDraws];
};

// Keeps of `lacking` only the pictures in `kept` (every picture but those
// of a pack); when none are left, the run is complete, the next one lacks
// the whole `album`, and `run_end` is set to 1 (else to 0). This is the
// scan's only chain from pack to pack, and whether a pack completes is
// random, so it must be a conditional move, not a branch; compilers turn the
// plain form into a branch, hence the assembly.
inline void TakeOutPack(uint64_t& lacking, uint64_t kept, uint64_t album,
                        uint8_t& run_end) {
#if defined(__x86_64__) && defined(__GNUC__)
  uint8_t completes;  // a register: setz to memory is slower
  asm("and %[kept], %[lacking]\n\t"
      "cmovz %[album], %[lacking]\n\t"
      "setz %[completes]"
      : [lacking] "+r"(lacking), [completes] "=q"(completes)
      : [kept] "rm"(kept), [album] "r"(album)
      : "cc");
  run_end = completes;
#else
  lacking &= kept;
  run_end = lacking == 0;
  lacking = run_end ? album : lacking;
#endif
}

// Takes the packs of a block out of `missing` (the pictures the run under
// way still lacks) and flags each pack that leaves none missing, the next
// run then starting with all of `album` missing.
inline void FindRunEnds(const uint64_t* pack_kept, uint32_t pack_count,
                        uint64_t album, uint64_t& missing,
                        uint8_t* run_end_flags) {
  uint64_t lacking = missing;
  // Unrolled: the scan's own instructions are few, and the loop's count,
  // compare and jump would add half as many again.
#pragma GCC unroll 8
  for (uint32_t k = 0; k < pack_count; ++k)
    TakeOutPack(lacking, pack_kept[k], album, run_end_flags[k]);
  missing = lacking;
}

// The flags of up to 64 packs from `flags` (each 0 or 1) as the bits of one
// word, eight at a time: the multiply gathers the low bit of each byte into
// the top byte.
inline uint64_t FlagBits(const uint8_t* flags, uint32_t count) {
  uint64_t bits = 0;
  for (uint32_t i = 0; i < count; i += 8) {
    uint64_t eight = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&eight, flags + i, sizeof eight);
    } else {
      for (uint32_t j = 0; j < 8; ++j)
        eight |= uint64_t{flags[i + j]} << (8 * j);
    }
    bits |= ((eight * 0x0102040810204080) >> 56) << i;
  }
  return count == 64 ? bits : bits & ((uint64_t{1} << count) - 1);
}

// The statistics of the runs that end at the set bits of `ends` (at least
// one), the packs of a window counted from the window's first, the first of
// them starting at pack `run_start` (before the window if negative). The
// minimum and the maximum are kept without a branch: which run is the
// shortest is random.
// (Counted in the loop: a portable build has no popcount instruction.)
inline PackStatistics RunsEndingAt(uint64_t ends, int64_t run_start) {
  PackStatistics runs;
  runs.total_packs = 64 - std::countl_zero(ends) - run_start;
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

// Hands the runs ending at the set bits of `ends` in the window of packs
// from `first` to `walk`, all at once where the walk allows it, else one by
// one; moves `run_start` to the pack after the last run taken. Returns
// whether the walk wants more runs.
// The set bits of a word, inline: a portable build has no popcount
// instruction, and the library's function costs a call per window.
inline uint64_t CountBits(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return (bits * 0x0101010101010101) >> 56;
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
  const uint64_t highest = uint64_t{1} << (63 - std::countl_zero(ends));
  const uint64_t between = ~ends & (highest - 1) & ~(lowest | (lowest - 1));
  return HasSetStretch(between, longest);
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
  PackStatistics runs;
  runs.min_packs = std::min(seen.min_packs, first_run);
  runs.max_packs = std::max(seen.max_packs, first_run);
  runs.total_packs = 64 - std::countl_zero(ends) - run_start;
  runs.run_count = CountBits(ends);
  return runs;
}

// `fewest_packs` is the fewest packs a run can take.
inline bool TakeWindow(RunTally& walk, uint64_t ends, uint32_t first,
                       const uint32_t* pack_states, int64_t& run_start,
                       int64_t fewest_packs) {
  if (ends == 0) return true;
  const PackStatistics batch =
      WindowRuns(ends, run_start - first, walk.unmarked(), fewest_packs);
  if (walk.TakesBatch(batch.run_count, batch.total_packs)) [[likely]] {
    run_start += batch.total_packs;
    walk.TakeBatch(batch, pack_states[run_start - 1]);
    return true;
  }
  for (; ends != 0; ends &= ends - 1) {
    const uint32_t end_pack = first + std::countr_zero(ends);
    if (!walk.Take(end_pack + 1 - run_start, pack_states[end_pack]))
      return false;
    run_start = end_pack + 1;
  }
  return true;
}

// The top bit of each of 64 states, for an album of two pictures the
// picture each draws, as the bits of one word.
inline uint64_t TopBits(const uint32_t* states) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  for (uint32_t i = 0; i < 64; i += 4) {
    const __m128i four =
        _mm_load_si128(reinterpret_cast<const __m128i*>(states + i));
    bits |=
        uint64_t{static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(four)))}
        << i;
  }
#else
  for (uint32_t i = 0; i < 64; ++i) bits |= uint64_t{states[i] >> 31} << i;
#endif
  return bits;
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

// Makes runs for `walk` of an album of two pictures with one draw a pack:
// the run ends of 64 draws at a time are found from their pictures alone.
template <typename FillPacks>
void WalkTwoPictureDraws(RunTally& walk, DrawBlock& block,
                         FillPacks fill_packs) {
  constexpr uint32_t kCount = DrawBlock::kDraws;
  RunTally runs = walk;  // a copy, so that its counters stay in registers
  uint32_t seed = runs.seed();
  uint64_t before = 0;
  bool ends_before = true;  // the walk starts a run at its first draw
  int64_t run_start = 0;
  for (bool more = true; more;) {
    fill_packs(seed, 2, 1, kCount, block);
    for (uint32_t first = 0; more && first < kCount; first += 64) {
      const uint64_t pictures = TopBits(block.pack_states + first);
      const uint64_t ends = TwoPictureRunEnds(pictures, before, ends_before);
      before = pictures >> 63;
      ends_before = ends >> 63;
      more = TakeWindow(runs, ends, first, block.pack_states, run_start, 2);
    }
    run_start -= kCount;
    seed = block.pack_states[kCount - 1];
  }
  walk = runs;
}

// Makes runs for `walk` of an album of 1 to 64 pictures with packs of 1 to
// kStreamedPackLimit draws. `fill_packs(seed, album_size, pack_size,
// pack_count, block)` fills the pack arrays of `block` for the `pack_count`
// packs after `seed` (it may fill up to DrawBlock::kSlack more); for an
// album of two pictures with one draw a pack only the states are read, and
// it may leave the masks unfilled.
template <typename FillPacks>
void WalkSmallAlbumStream(RunTally& walk, uint32_t album_size,
                          uint32_t pack_size, DrawBlock& block,
                          FillPacks fill_packs) {
  if (album_size == 2 && pack_size == 1)
    return WalkTwoPictureDraws(walk, block, fill_packs);
  const uint64_t album = ~uint64_t{0} >> (64 - album_size);
  const uint32_t pack_count = DrawBlock::kDraws / pack_size;
  const int64_t fewest_packs = (album_size + pack_size - 1) / pack_size;
  // Walked on a copy, so that the walk's counters stay in registers: the
  // stores to the block could otherwise be to the walk's fields.
  RunTally runs = walk;
  uint32_t seed = runs.seed();
  uint64_t missing = album;
  // The first pack of the run under way, counted from the block's first.
  int64_t run_start = 0;
  for (bool more = true; more;) {
    fill_packs(seed, album_size, pack_size, pack_count, block);
    FindRunEnds(block.pack_kept, pack_count, album, missing,
                block.run_end_flags);
    for (uint32_t first = 0; more && first < pack_count; first += 64)
      more = TakeWindow(runs,
                        FlagBits(block.run_end_flags + first,
                                 std::min(64u, pack_count - first)),
                        first, block.pack_states, run_start, fewest_packs);
    run_start -= pack_count;
    seed = block.pack_states[pack_count - 1];
  }
  walk = runs;
}

}  // namespace sammelbilder
