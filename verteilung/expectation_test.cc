#include "verteilung/expectation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace sammelbilder {
namespace {

// Exact fractions for the small albums: numerator and denominator in 128
// bits, reduced after every step.
struct Fraction {
  __int128 numerator = 0;
  __int128 denominator = 1;

  static __int128 Gcd(__int128 a, __int128 b) {
    if (a < 0) a = -a;
    while (b != 0) {
      __int128 r = a % b;
      a = b;
      b = r;
    }
    return a;
  }
  Fraction Reduced() const {
    __int128 g = Gcd(numerator, denominator);
    return g == 0 ? *this : Fraction{numerator / g, denominator / g};
  }
  friend Fraction operator+(Fraction a, Fraction b) {
    return Fraction{a.numerator * b.denominator + b.numerator * a.denominator,
                    a.denominator * b.denominator}
        .Reduced();
  }
  friend Fraction operator*(Fraction a, Fraction b) {
    return Fraction{a.numerator * b.numerator, a.denominator * b.denominator}
        .Reduced();
  }
  friend Fraction operator/(Fraction a, Fraction b) {
    return Fraction{a.numerator * b.denominator, a.denominator * b.numerator}
        .Reduced();
  }
  double Value() const {
    return static_cast<double>(numerator) / static_cast<double>(denominator);
  }
};

Fraction Whole(int64_t value) { return {value, 1}; }

// By inclusion and exclusion over the missing pictures never drawn:
// S(t) = sum over j of (-1)^(j+1)·C(M,j)·x_j^(t/pack) with x_j = (1-j/n)^pack,
// so E[P] = sum of ±C(M,j)/(1-x_j) and E[P²] = sum of ±C(M,j)(1+x_j)/(1-x_j)².
PackMoments ByInclusionExclusion(int64_t album, int64_t pack, int64_t missing) {
  Fraction mean, second;
  int64_t binomial = 1;
  for (int64_t j = 1; j <= missing; ++j) {
    binomial = binomial * (missing - j + 1) / j;
    Fraction x = Whole(1);
    for (int64_t i = 0; i < pack; ++i) x = x * Fraction{album - j, album};
    const Fraction sign_binomial = Whole(j % 2 == 1 ? binomial : -binomial);
    const Fraction found = Whole(1) + x * Whole(-1);
    mean = mean + sign_binomial / found;
    second = second + sign_binomial * (Whole(1) + x) / (found * found);
  }
  const double m = mean.Value();
  return {m, std::sqrt(second.Value() - m * m)};
}

TEST(ExpectedPacksTest, ExactAgainstFractionsForSmallAlbums) {
  for (int64_t album = 1; album <= 6; ++album) {
    for (int64_t pack : {1, 2, 3, 7}) {
      // Beyond this the fractions' denominators outgrow 128 bits.
      if (std::pow(double(album), double(pack)) > 1000) continue;
      for (int64_t missing = 1; missing <= album; ++missing) {
        const PackMoments exact = ExactExpectedPacks(
            uint32_t(album), uint32_t(pack), uint32_t(missing));
        const PackMoments fraction = ByInclusionExclusion(album, pack, missing);
        EXPECT_NEAR(exact.mean, fraction.mean, 1e-9)
            << album << " " << pack << " " << missing;
        EXPECT_NEAR(exact.standard_deviation, fraction.standard_deviation, 1e-9)
            << album << " " << pack << " " << missing;
      }
    }
  }
}

// With one draw a pack, the packs are the draws: the mean is n·H(M) and the
// variance n²·H2(M) − n·H(M), on both methods.
TEST(ExpectedPacksTest, OneDrawAPackIsTheCouponCollector) {
  for (uint32_t album : {2u, 10u, 640u, 10000u}) {
    for (uint32_t missing : {album, album / 2, 1u}) {
      double harmonic = 0, squares = 0;
      for (uint32_t m = missing; m >= 1; --m) {
        harmonic += 1.0 / m;
        squares += 1.0 / (double(m) * m);
      }
      const double mean = album * harmonic;
      const double deviation =
          std::sqrt(double(album) * album * squares - album * harmonic);
      for (const PackMoments& moments :
           {ExactExpectedPacks(album, 1, missing),
            AsymptoticExpectedPacks(album, 1, missing)}) {
        EXPECT_NEAR(moments.mean, mean, 1e-7 * mean) << album << " " << missing;
        EXPECT_NEAR(moments.standard_deviation, deviation, 1e-7 * deviation)
            << album << " " << missing;
      }
    }
  }
}

TEST(ExpectedPacksTest, NothingMissingNeedsNoPack) {
  const PackMoments none = ExpectedPacks(640, 5, 0);
  EXPECT_EQ(none.mean, 0);
  EXPECT_EQ(none.standard_deviation, 0);
  EXPECT_EQ(AsymptoticExpectedPacks(100000, 5, 0).mean, 0);
}

TEST(ExpectedPacksTest, AlbumOf640WithPacksOf5) {
  const PackMoments moments = ExpectedPacks(640, 5, 640);
  EXPECT_NEAR(moments.mean, 901.45, 0.005);
  EXPECT_NEAR(moments.standard_deviation, 163.54, 0.005);
}

// The largest albums that the exact method takes: the asymptotic method,
// which serves every larger album, stays within 0.005 packs of it for
// packs small and large against the album, and for few missing pictures
// and many. Each of its three cases is met: few missing (<= 10), packs
// below a sixteenth of the album, and larger packs.
TEST(ExpectedPacksTest, AsymptoticWithinHalfAHundredthOfThePackAtTheLargest) {
  for (uint32_t album : {5000u, kLargestExactAlbum}) {
    for (uint32_t pack : {1u, 5u, album / 16 - 1, album / 16, album / 2, album,
                          10 * album, 2147483647u}) {
      for (uint32_t missing : {album, album / 2, 11u, 10u, 1u}) {
        const PackMoments exact = ExactExpectedPacks(album, pack, missing);
        const PackMoments asymptotic =
            AsymptoticExpectedPacks(album, pack, missing);
        EXPECT_NEAR(asymptotic.mean, exact.mean, 0.005)
            << album << " " << pack << " " << missing;
        EXPECT_NEAR(asymptotic.standard_deviation, exact.standard_deviation,
                    0.005)
            << album << " " << pack << " " << missing;
      }
    }
  }
}

// Beyond the exact method: the mean keeps to n·H(n)/pack and one pack
// holding far more draws than the album needs is almost always enough.
TEST(ExpectedPacksTest, AsymptoticOnHugeAlbums) {
  const uint32_t album = 536870909;
  const double draws = album * (std::log(double(album)) + 0.5772156649);
  EXPECT_NEAR(ExpectedPacks(album, 1, album).mean, draws, 1);
  EXPECT_NEAR(ExpectedPacks(album, 1000, album).mean,
              (draws + 999.0 / 2) / 1000, 0.01);
  EXPECT_NEAR(ExpectedPacks(1000000, 2147483647, 1000000).mean, 1, 1e-9);
}

}  // namespace
}  // namespace sammelbilder
