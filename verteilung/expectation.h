// The textbook answer to the collector's question: for independent uniform
// draws, in packs of `pack_size`, the number of packs until the last of the
// pictures still missing is there, its mean and its standard deviation.
#pragma once

#include <cstdint>
#include <vector>

namespace sammelbilder {

struct PackMoments {
  double mean = 0;
  double standard_deviation = 0;
};

// Albums up to this size are computed exactly, by the chain of the number
// of pictures missing; larger ones by the asymptotic method.
inline constexpr uint32_t kLargestExactAlbum = 10000;

// For `missing` of `album_size` pictures still to be found (missing at
// most album_size; none missing needs no pack), packs of at least 1 draw.
PackMoments ExpectedPacks(uint32_t album_size, uint32_t pack_size,
                          uint32_t missing);

// The chance S(k·pack) that k packs leave a picture missing, for k from 0
// until it is below 1e-18 (the last entry), by the exact method's chain;
// empty when nothing is missing. The chance of exactly k packs is
// S((k−1)·pack) − S(k·pack).
std::vector<double> PackSurvival(uint32_t album_size, uint32_t pack_size,
                                 uint32_t missing);

// The two methods, each for every album: the exact one walks the
// distribution of the missing count draw by draw, so its time grows with
// album_size squared at worst; the asymptotic one takes constant time for
// albums of more than a million pictures.
PackMoments ExactExpectedPacks(uint32_t album_size, uint32_t pack_size,
                               uint32_t missing);
PackMoments AsymptoticExpectedPacks(uint32_t album_size, uint32_t pack_size,
                                    uint32_t missing);

}  // namespace sammelbilder
