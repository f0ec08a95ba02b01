#include "verteilung/plain_distribution.h"

#include <algorithm>
#include <vector>

namespace sammelbilder {
namespace {

// One bit per picture, set when the picture is in the album.
class PictureBits {
 public:
  explicit PictureBits(uint32_t album_size)
      : words_((static_cast<size_t>(album_size) + 63) / 64) {}

  // Only pictures 0 .. present-1 are there.
  void Reset(uint32_t present) {
    std::fill(words_.begin(), words_.end(), 0);
    const size_t full_words = present / 64;
    std::fill_n(words_.begin(), full_words, ~uint64_t{0});
    if (present % 64 != 0)
      words_[full_words] = (uint64_t{1} << (present % 64)) - 1;
  }

  // Sets the picture's bit; true when it was not set before.
  bool Mark(uint32_t picture) {
    uint64_t& word = words_[picture / 64];
    const uint64_t bit = uint64_t{1} << (picture % 64);
    const bool new_picture = (word & bit) == 0;
    word |= bit;
    return new_picture;
  }

 private:
  std::vector<uint64_t> words_;
};

int64_t PacksOfOneRun(const DistributionRequest& request, PictureBits& bits) {
  bits.Reset(request.present);
  uint32_t missing = request.album_size - request.present;
  int64_t packs = 0;
  while (missing > 0) {
    for (uint32_t draw = 0; draw < request.pack_size; ++draw) {
      if (bits.Mark(request.random->RandomBelow(request.album_size))) --missing;
    }
    ++packs;  // the last pack counts whole
  }
  return packs;
}

}  // namespace

PackDistribution PlainWalkDistribution(const DistributionRequest& request) {
  PictureBits bits(request.album_size);
  PackDistribution distribution;
  for (uint64_t run = 0; run < request.run_count; ++run) {
    distribution.Add(PacksOfOneRun(request, bits));
    if (request.runs_done != nullptr)
      request.runs_done->fetch_add(1, std::memory_order_relaxed);
  }
  return distribution;
}

}  // namespace sammelbilder
