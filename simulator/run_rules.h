// What the three numbers of a simulation ask for, by the range rules that
// both programs follow: which albums exist at all, and which runs can be
// made of them.
#pragma once

#include <cstdint>

namespace sammelbilder {

// The largest album whose counters fit the limit on one array: 4 bytes per
// picture plus an 8-byte header may not pass 2147483647 bytes.
inline constexpr int32_t kLargestAlbum = 536870909;

// Raises ERangeError for a negative album and for one larger than
// kLargestAlbum, also when no run is asked for.
void CheckAlbumSize(int32_t album_size);

enum class RunsAsked {
  kNone,         // no run (run_count 0 or negative)
  kOnePackEach,  // the empty album, complete after its first, empty, pack
  kDrawn,        // runs that draw pictures until the album is complete
};

// For an album already checked: raises ERangeError when the runs cannot be
// made, that is for draws from the empty album and for packs that draw
// nothing from an album that has pictures (such a run would never end).
RunsAsked ClassifyRuns(int32_t album_size, int32_t pack_size,
                       int32_t run_count);

}  // namespace sammelbilder
