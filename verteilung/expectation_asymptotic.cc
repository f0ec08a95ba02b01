// Large albums. The draw D that completes the album is a sum of geometric
// waits, one per missing count m, each with chance m/album per draw, so its
// mean and variance are known exactly:
//   E[D] = album·H(missing),  Var[D] = album²·H2(missing) − album·H(missing)
// with H(M) = sum of 1/m and H2(M) = sum of 1/m² for m = 1 .. M. The packs
// are P = (D + R) / pack, where R = pack·ceil(D/pack) − D is the rest of
// the last pack drawn after the album was complete. Three cases:
//  - few missing pictures (at most kFewMissing): S(t), the chance that t
//    draws leave a picture missing, is an alternating sum of M terms
//    (1 − j/album)^t, short enough to be summed in doubles; the sums over
//    whole packs are geometric series in closed form. Exact.
//  - packs small against the album (pack·16 < album): D spreads over many
//    packs and is smooth on the scale of one pack (the characteristic
//    function of D at 2π/pack is below 1e-13 once ten or more pictures
//    are missing), so R is uniform on 0 .. pack−1 and independent of D up
//    to that much: E[R] = (pack−1)/2, Var[R] = (pack²−1)/12.
//  - large packs: P takes few values, and S(k·pack) is summed directly,
//    with S(t) = 1 − (1−y)^M + t/(2·album²)·M(M−1)·y²·(1−y)^(M−2) and
//    y = (1 − 1/album)^t: the chance that the M pictures are all there
//    if each were found independently, corrected to first order for the
//    dependence among them. Its error is of the order (ln album/album)²
//    per term.
#include <cmath>

#include "verteilung/expectation.h"

namespace sammelbilder {
namespace {

constexpr uint32_t kFewMissing = 10;
constexpr double kFinishedSurvival = 1e-18;
// Below this many terms the harmonic sums are added up; above it their
// asymptotic expansions hold every digit of a double.
constexpr uint32_t kLongestHarmonicSum = 1000000;

double HarmonicSum(uint32_t count) {
  if (count <= kLongestHarmonicSum) {
    double sum = 0;
    for (uint32_t m = count; m >= 1; --m) sum += 1.0 / m;  // small terms first
    return sum;
  }
  const double n = count, n2 = n * n;
  constexpr double kEulerGamma = 0.57721566490153286061;
  return std::log(n) + kEulerGamma + 1 / (2 * n) - 1 / (12 * n2) +
         1 / (120 * n2 * n2);
}

double SquareHarmonicSum(uint32_t count) {
  if (count <= kLongestHarmonicSum) {
    double sum = 0;
    for (uint32_t m = count; m >= 1; --m) sum += 1.0 / (double(m) * m);
    return sum;
  }
  // π²/6 − ψ'(count + 1), the trigamma function by its expansion.
  const double x = double(count) + 1, x2 = x * x;
  constexpr double kPiSquaredOverSix = 1.64493406684822643647;
  const double trigamma =
      1 / x + 1 / (2 * x2) + 1 / (6 * x2 * x) - 1 / (30 * x2 * x2 * x);
  return kPiSquaredOverSix - trigamma;
}

PackMoments FromMoments(double mean, double second_moment) {
  const double variance = second_moment - mean * mean;
  return {mean, std::sqrt(variance > 0 ? variance : 0)};
}

// 1 − (1 − j/album)^pack, without losing digits when it is small.
double PackFindsOneOf(uint32_t j, uint32_t album_size, uint32_t pack_size) {
  return -std::expm1(pack_size * std::log1p(-double(j) / album_size));
}

PackMoments FewMissing(uint32_t album_size, uint32_t pack_size,
                       uint32_t missing) {
  double mean = 0, second_moment = 0, binomial = 1, sign = 1;
  for (uint32_t j = 1; j <= missing; ++j) {
    binomial = binomial * (missing - j + 1) / j;
    const double q = PackFindsOneOf(j, album_size, pack_size);  // 1 − x_j
    mean += sign * binomial / q;
    second_moment += sign * binomial * (2 - q) / (q * q);  // (1+x)/(1−x)²
    sign = -sign;
  }
  return FromMoments(mean, second_moment);
}

PackMoments SmallPacks(uint32_t album_size, uint32_t pack_size,
                       uint32_t missing) {
  const double n = album_size, s = pack_size;
  const double harmonic = HarmonicSum(missing);
  const double draws_mean = n * harmonic;
  const double draws_variance =
      n * n * SquareHarmonicSum(missing) - n * harmonic;
  const double mean = (draws_mean + (s - 1) / 2) / s;
  const double variance = (draws_variance + (s * s - 1) / 12) / (s * s);
  return {mean, std::sqrt(variance)};
}

// S(t) of the large-pack case.
double StillMissing(double draws, uint32_t album_size, uint32_t missing) {
  const double n = album_size, m = missing;
  const double log_y = draws * std::log1p(-1 / n);
  const double y = std::exp(log_y);
  const double log_found = std::log1p(-y);  // of 1 − y
  const double all_found = std::exp(m * log_found);
  const double correction = draws / (2 * n * n) * m * (m - 1) *
                            std::exp(2 * log_y + (m - 2) * log_found);
  return 1 - all_found + correction;
}

PackMoments LargePacks(uint32_t album_size, uint32_t pack_size,
                       uint32_t missing) {
  double mean = 1, second_moment = 1;  // k = 0: S(0) = 1
  for (uint64_t k = 1;; ++k) {
    const double survival =
        StillMissing(double(k) * pack_size, album_size, missing);
    if (survival < kFinishedSurvival) break;
    mean += survival;
    second_moment += double(2 * k + 1) * survival;
  }
  return FromMoments(mean, second_moment);
}

}  // namespace

PackMoments AsymptoticExpectedPacks(uint32_t album_size, uint32_t pack_size,
                                    uint32_t missing) {
  if (missing == 0) return {};
  if (missing <= kFewMissing) return FewMissing(album_size, pack_size, missing);
  if (uint64_t{pack_size} * 16 < album_size)
    return SmallPacks(album_size, pack_size, missing);
  return LargePacks(album_size, pack_size, missing);
}

}  // namespace sammelbilder
