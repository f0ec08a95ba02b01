// The thresholds on the input that decide how an engine walks a run of a
// larger album, the same on every path (which run maker runs, and the mark
// layout, are decided in run_plan.h; what differs between instruction sets
// is a constant of the instruction set's own file).
#pragma once

#include <cstdint>

namespace sammelbilder {

// Byte marks of albums up to this size are set by stores alone and counted
// by a sweep over the whole album after each block of draws (a block of
// about half the album, so that a sweep costs little per draw).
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

}  // namespace sammelbilder
