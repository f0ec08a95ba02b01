/*
 * Chooses the method by album size alone: 10000 pictures are still computed exactly, 10001 by the
 * asymptotic method.
 */
#include "verteilung/expectation.h"

namespace sammelbilder {

PackMoments ExpectedPacks(uint32_t album_size, uint32_t pack_size,
                          uint32_t missing) {
  if (album_size <= kLargestExactAlbum)
    return ExactExpectedPacks(album_size, pack_size, missing);
  return AsymptoticExpectedPacks(album_size, pack_size, missing);
}

}  // namespace sammelbilder
