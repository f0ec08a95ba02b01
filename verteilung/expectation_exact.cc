// The number of packs P until the album is complete is ceil(D / pack) for
// the draw D that finds the last missing picture, so
//   E[P] = sum over k >= 0 of S(k·pack),  E[P²] = sum of (2k+1)·S(k·pack),
// where S(t) is the chance that t draws leave a picture missing. S follows
// from the distribution of the missing count, which one draw moves from m
// to m-1 with chance m/album. Only the band of counts that still hold a
// noticeable chance is walked.
#include <cmath>
#include <vector>

#include "verteilung/expectation.h"

namespace sammelbilder {
namespace {

// Chances below this are dropped from the band; over the at most a few
// million draws walked they lose less than 1e-20 in all.
constexpr double kNegligibleChance = 1e-30;
// Once so little chance is left that a picture is missing, the sums have
// all the digits a double holds.
constexpr double kFinishedSurvival = 1e-18;

class MissingCountChain {
 public:
  MissingCountChain(uint32_t album_size, uint32_t missing)
      : album_(album_size),
        chance_(missing + 1, 0.0),
        low_(missing),
        high_(missing) {
    chance_[missing] = 1.0;
  }

  // One more draw; returns the chance that a picture is still missing.
  double Draw() {
    const uint32_t first = low_ > 1 ? low_ - 1 : 1;
    double survival = 0;
    for (uint32_t m = first; m <= high_; ++m) {
      const double stays = chance_[m] * (album_ - m) / album_;
      const double arrives =
          m + 1 <= high_ ? chance_[m + 1] * (m + 1) / album_ : 0.0;
      chance_[m] = stays + arrives;
      survival += chance_[m];
    }
    low_ = first;
    Trim();
    return survival;
  }

 private:
  void Trim() {
    while (high_ > low_ && chance_[high_] < kNegligibleChance)
      chance_[high_--] = 0;
    while (low_ < high_ && chance_[low_] < kNegligibleChance)
      chance_[low_++] = 0;
  }

  const double album_;
  std::vector<double> chance_;  // by missing count
  uint32_t low_, high_;         // the band of counts 1 and up still walked
};

}  // namespace

std::vector<double> PackSurvival(uint32_t album_size, uint32_t pack_size,
                                 uint32_t missing) {
  std::vector<double> survival(1, 1.0);  // S(0) = 1
  if (missing == 0) return {};
  MissingCountChain chain(album_size, missing);
  double left = 1;
  while (left >= kFinishedSurvival) {
    for (uint32_t draw = 0; draw < pack_size && left >= kFinishedSurvival;
         ++draw)
      left = chain.Draw();
    survival.push_back(left);
  }
  return survival;
}

PackMoments ExactExpectedPacks(uint32_t album_size, uint32_t pack_size,
                               uint32_t missing) {
  if (missing == 0) return {};
  const std::vector<double> survival =
      PackSurvival(album_size, pack_size, missing);
  double sum = 0, weighted_sum = 0;
  for (size_t k = 0; k < survival.size(); ++k) {
    sum += survival[k];
    weighted_sum += static_cast<double>(2 * k + 1) * survival[k];
  }
  const double variance = weighted_sum - sum * sum;
  return {sum, std::sqrt(variance > 0 ? variance : 0)};
}

}  // namespace sammelbilder
