// How one engine walks the runs of an album: every threshold of the walk
// itself, the same on every instruction-set path (what differs between
// instruction sets is a constant of the instruction set's own file). How the
// runs are spread over threads is decided above the engine (run_plan.h).
#pragma once

#include <cstdint>

namespace sammelbilder {

// How one engine makes a run, or many.
enum class RunMaker {
  kTwoPictureDraws,   // album 2, one draw a pack: run ends from the pictures
  kSmallAlbumStream,  // the packs of a small album as one stream of masks
  kRunByRun,          // each run walked to its completing draw
};

// How an engine keeps the marks of the pictures drawn.
enum class MarkLayout { kBytes, kBits };

// Up to here a byte per picture stays in the second-level cache, and plain
// byte stores beat the read-modify-write of bits.
inline constexpr uint32_t kLargestByteMarkedAlbum = uint32_t{1} << 18;

// Albums and packs up to these sizes are walked as one stream of packs,
// each pack's pictures one 64-bit mask; larger packs hold far more draws
// than a small album needs, and their runs are walked one by one.
inline constexpr uint32_t kStreamedAlbumLimit = 64;
inline constexpr uint32_t kStreamedPackLimit = 64;

// How an engine walks one run of a larger album, the same on every path
// (what differs between instruction sets is a constant of the instruction
// set's own file).

// Byte marks of albums up to this size are set by stores alone and counted
// by a sweep over the whole album after each block of draws (a block of
// about twice the album's size, so that a sweep costs little per draw).
inline constexpr uint32_t kSweptAlbumLimit = 8192;

// Below one in this many pictures missing, most draws find their picture
// marked, and a path that can gather marks reads them before it writes.
// Blind stores into swept marks, which fit the first-level cache, beat that
// for longer.
inline constexpr uint32_t kSparseShare = 2;
inline constexpr uint32_t kSweptSparseShare = 32;

// At most this many missing pictures are looked up among the missing ones
// themselves rather than in the marks, for every album; a path may look up
// more in large albums (its own constant), where a hit in a group of draws
// stays rare.
inline constexpr uint32_t kFewMissing = 12;

// Whether the byte marks of the album are set blindly and swept.
constexpr bool SweepsByteMarks(uint32_t album_size) {
  return album_size <= kSweptAlbumLimit;
}

// Whether so few of `pictures` are missing that a path which can gather
// marks reads them before it writes.
constexpr bool MostlyMarked(uint64_t missing, uint32_t pictures, bool swept) {
  return missing * (swept ? kSweptSparseShare : kSparseShare) < pictures;
}

// How many missing pictures are looked up among the missing ones: more in
// large albums, where a hit in a group of draws stays rare, up to
// `most_for_path`, the instruction set's own limit.
constexpr uint32_t FewMissingFor(uint32_t album_size, uint32_t most_for_path) {
  const uint32_t wanted = album_size / 1024;
  return wanted < kFewMissing     ? kFewMissing
         : wanted > most_for_path ? most_for_path
                                  : wanted;
}

constexpr RunMaker ChooseRunMaker(uint32_t album_size, uint32_t pack_size,
                                  uint32_t present = 0) {
  if (album_size == 2 && pack_size == 1 && present == 0)
    return RunMaker::kTwoPictureDraws;
  if (album_size <= kStreamedAlbumLimit && pack_size <= kStreamedPackLimit)
    return RunMaker::kSmallAlbumStream;
  return RunMaker::kRunByRun;
}

constexpr MarkLayout ChooseMarkLayout(uint32_t album_size) {
  return album_size <= kLargestByteMarkedAlbum ? MarkLayout::kBytes
                                               : MarkLayout::kBits;
}

}  // namespace sammelbilder
