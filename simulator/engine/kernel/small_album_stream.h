// Runs of an album of at most 64 pictures, walked as one stream of packs.
// Every run starts at a pack boundary, so the marks of a run are the OR of
// whole packs: a path fills a block of packs, each with one 64-bit mask of
// the pictures it did not draw and the state after its last draw, and a
// scan takes the packs out of the run's missing pictures, ending a run at
// the pack that leaves none and starting the next one at the pack after it.
// A run thus costs no fresh jump-ahead, no fresh vector states and no branch
// that depends on the draws; only handing the run to the tally is per run.
// Compiled once per path: each vector path includes this inside its target
// region (vector_isa.h), so that its loops use that path's instructions, and
// everything here has internal linkage, one copy per path, so that the
// linker never hands one path's copy to another.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "simulator/engine/kernel/pack_window_runs.h"
#include "simulator/engine/kernel/run_end.h"
#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/tally/run_tally.h"

namespace sammelbilder {
namespace {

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
  // For an album of two pictures with one draw a pack: the top bits of the
  // states, the pictures drawn, 64 draws to a word, draw 64w + i in bit i
  // of word w.
  alignas(64) uint64_t pictures[kDraws / 64];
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

// What a path fills a block with. `packs(seed, album_size, pack_size,
// pack_count, block)` fills block.pack_states and block.pack_kept for the
// `pack_count` packs after `seed` (it may fill up to DrawBlock::kSlack
// more); `pictures(seed, block)` fills block.pictures for the
// DrawBlock::kDraws draws after `seed` of an album of two pictures.
template <typename FillPacks, typename FillPictures>
struct StreamFills {
  FillPacks packs;
  FillPictures pictures;
};
template <typename FillPacks, typename FillPictures>
StreamFills(FillPacks, FillPictures) -> StreamFills<FillPacks, FillPictures>;

// The run ends of a block of packs, from the packs' masks: the scan of
// FindRunEnds, then the flags of one window at a time as a word.
template <typename FillPacks>
class PackMaskRunEnds {
 public:
  // Pictures 0 .. present-1 are there when each run starts.
  PackMaskRunEnds(FillPacks fill, uint32_t album_size, uint32_t pack_size,
                  uint32_t present)
      : fill_(fill),
        album_size_(album_size),
        pack_size_(pack_size),
        pack_count_(DrawBlock::kDraws / pack_size),
        fewest_packs_((album_size - present + pack_size - 1) / pack_size),
        album_((~uint64_t{0} >> (64 - album_size)) &
               ~((uint64_t{1} << present) - 1)),
        missing_(album_) {}

  uint32_t pack_count() const { return pack_count_; }
  int64_t fewest_packs() const { return fewest_packs_; }

  void FillBlock(uint32_t seed, DrawBlock& block) {
    fill_(seed, album_size_, pack_size_, pack_count_, block);
    FindRunEnds(block.pack_kept, pack_count_, album_, missing_,
                block.run_end_flags);
  }

  uint64_t WindowEnds(const DrawBlock& block, uint32_t first) {
    return FlagBits(block.run_end_flags + first,
                    std::min(64u, pack_count_ - first));
  }

  // The state after the last draw of pack `pack` of the window last asked
  // for, and after the block.
  uint32_t StateAfter(const DrawBlock& block, uint32_t pack) const {
    return block.pack_states[pack];
  }
  uint32_t StateAfterBlock(const DrawBlock& block) const {
    return block.pack_states[pack_count_ - 1];
  }

 private:
  FillPacks fill_;
  uint32_t album_size_, pack_size_, pack_count_;
  int64_t fewest_packs_;
  uint64_t album_;    // the pictures each run starts without
  uint64_t missing_;  // the pictures the run under way still lacks
};

// The steps from the state before a window of 64 draws to the state after
// each of its draws.
inline constexpr auto kWindowSteps = StepTable<64>();

// The run ends of an album of two pictures with one draw a pack, from the
// pictures alone (TwoPictureRunEnds), one window of 64 draws after the
// other. No state is kept but the one before the window: the few that the
// tally is handed are stepped from it.
template <typename FillPictures>
class TwoPictureDrawRunEnds {
 public:
  explicit TwoPictureDrawRunEnds(FillPictures fill) : fill_(fill) {}

  static constexpr uint32_t pack_count() { return DrawBlock::kDraws; }
  static constexpr int64_t fewest_packs() { return 2; }

  void FillBlock(uint32_t seed, DrawBlock& block) {
    fill_(seed, block);
    block_seed_ = window_seed_ = seed;
  }

  uint64_t WindowEnds(const DrawBlock& block, uint32_t first) {
    if (first != 0) window_seed_ = kWindowSteps[64].Apply(window_seed_);
    const uint64_t pictures = block.pictures[first / 64];
    const uint64_t ends = TwoPictureRunEnds(pictures, before_, ends_before_);
    before_ = pictures >> 63;
    ends_before_ = ends >> 63;
    return ends;
  }

  uint32_t StateAfter(const DrawBlock&, uint32_t pack) const {
    return kWindowSteps[pack % 64 + 1].Apply(window_seed_);
  }
  uint32_t StateAfterBlock(const DrawBlock&) const {
    return kBlockStep.Apply(block_seed_);
  }

 private:
  static constexpr AffineStep kBlockStep = StepsOf(DrawBlock::kDraws);

  FillPictures fill_;
  uint32_t block_seed_ = 0;   // the state before the block's first draw
  uint32_t window_seed_ = 0;  // the state before the window's first draw
  uint64_t before_ = 0;       // the picture of the window's last draw
  bool ends_before_ = true;   // the first draw starts a run
};

// Makes runs for `tally`, block after block, with `find_ends`: its
// FillBlock(seed, block) fills the block of the pack_count() packs after
// `seed`; WindowEnds(block, first), called for the windows of 64 packs in
// order, gives the packs of a window that end a run, StateAfter(block,
// pack) the state after a pack of that window, and StateAfterBlock(block)
// the state after the block.
template <typename Tally, typename FindEnds>
void WalkStream(Tally& tally, DrawBlock& block, FindEnds find_ends) {
  const uint32_t pack_count = find_ends.pack_count();
  const int64_t fewest_packs = find_ends.fewest_packs();
  // Walked on a copy, so that the tally's counters stay in registers: the
  // stores to the block could otherwise be to the tally's fields.
  Tally runs = tally;
  uint32_t seed = runs.seed();
  // The first pack of the run under way, counted from the block's first.
  int64_t run_start = 0;
  for (bool more = true; more;) {
    find_ends.FillBlock(seed, block);
    for (uint32_t first = 0; more && first < pack_count; first += 64)
      more = TakeWindow(
          runs, find_ends.WindowEnds(block, first), first,
          [&](uint32_t pack) { return find_ends.StateAfter(block, pack); },
          run_start, fewest_packs);
    run_start -= pack_count;
    seed = find_ends.StateAfterBlock(block);
  }
  tally = runs;
}

// Makes runs for `tally` of an album of `album_size` pictures (at least 2)
// with packs of `pack_size` draws, in the way ChooseRunMaker picks: from
// blocks that `fills` fills, or run by run, `draws_to_complete(seed)`
// walking each.
template <typename Tally, typename FillPacks, typename FillPictures,
          typename DrawsToComplete>
void MakeRunsOfAlbum(Tally& tally, uint32_t album_size, uint32_t pack_size,
                     uint32_t present, DrawBlock& block,
                     StreamFills<FillPacks, FillPictures> fills,
                     DrawsToComplete draws_to_complete) {
  switch (ChooseRunMaker(album_size, pack_size, present)) {
    case RunMaker::kTwoPictureDraws:
      return WalkStream(tally, block, TwoPictureDrawRunEnds(fills.pictures));
    case RunMaker::kSmallAlbumStream:
      return WalkStream(
          tally, block,
          PackMaskRunEnds(fills.packs, album_size, pack_size, present));
    case RunMaker::kRunByRun:
      break;
  }
  WalkRunByRun(tally, pack_size, draws_to_complete);
}

}  // namespace
}  // namespace sammelbilder
