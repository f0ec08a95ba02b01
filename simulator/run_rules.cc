/*
 * Rejects albums that cannot exist and sorts the rest by the kind of run they allow.
 */
#include "simulator/run_rules.h"

#include "console/errors.h"

namespace sammelbilder {

void CheckAlbumSize(int32_t album_size) {
  if (album_size < 0 || album_size > kLargestAlbum) Raise(RangeError());
}

RunsAsked ClassifyRuns(int32_t album_size, int32_t pack_size,
                       int32_t run_count) {
  // Comes first so that empty packs or an empty album raise nothing when no run is asked for.
  if (run_count <= 0) return RunsAsked::kNone;
  if (album_size == 0) {
    // A draw would have no picture to count.
    if (pack_size >= 1) Raise(RangeError());
    return RunsAsked::kOnePackEach;
  }
  if (pack_size <= 0) Raise(RangeError());
  return RunsAsked::kDrawn;
}

}  // namespace sammelbilder
