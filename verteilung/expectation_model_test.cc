#include "verteilung/expectation_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace sammelbilder {
namespace {

// Exact fractions, small enough for the albums of a few pictures here.
struct Fraction {
  __int128 num = 0, den = 1;
  Fraction(__int128 n = 0, __int128 d = 1) : num(n), den(d) { Reduce(); }
  void Reduce() {
    __int128 a = num < 0 ? -num : num, b = den;
    while (b != 0) a = std::exchange(b, a % b);
    if (a > 1) num /= a, den /= a;
  }
  friend Fraction operator+(Fraction a, Fraction b) {
    return {a.num * b.den + b.num * a.den, a.den * b.den};
  }
  friend Fraction operator-(Fraction a, Fraction b) {
    return {a.num * b.den - b.num * a.den, a.den * b.den};
  }
  friend Fraction operator*(Fraction a, Fraction b) {
    return {a.num * b.num, a.den * b.den};
  }
  friend Fraction operator/(Fraction a, Fraction b) {
    return {a.num * b.den, a.den * b.num};
  }
  double value() const { return double(num) / double(den); }
};

__int128 Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  __int128 c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// One pack's chance of moving m missing to m − j, exactly: a pack without
// doubles by counting, a pack of draws as the draw chain's power.
std::vector<std::vector<Fraction>> PackMoves(const ExpectationModel& model) {
  const int n = model.album_size, p = model.pack_size;
  std::vector<std::vector<Fraction>> moves(n + 1, std::vector<Fraction>(n + 1));
  for (int m = 0; m <= n; ++m) {
    if (model.without_doubles) {
      for (int j = 0; j <= std::min(m, p); ++j)
        moves[m][m - j] =
            Fraction(Choose(m, j) * Choose(n - m, p - j), Choose(n, p));
      continue;
    }
    std::vector<Fraction> at(n + 1);
    at[m] = 1;
    for (int d = 0; d < p; ++d) {
      std::vector<Fraction> next(n + 1);
      for (int k = 0; k <= n; ++k) {
        next[k] = next[k] + at[k] * Fraction(n - k, n);
        if (k > 0) next[k - 1] = next[k - 1] + at[k] * Fraction(k, n);
      }
      at = next;
    }
    moves[m] = at;
  }
  return moves;
}

// The mean and the second moment of the packs, exactly, by first steps.
std::pair<Fraction, Fraction> ExactMoments(const ExpectationModel& model) {
  const auto moves = PackMoves(model);
  const int n = model.album_size;
  std::vector<Fraction> mean(n + 1), square(n + 1);
  for (int m = 0; m <= n; ++m) {
    if (m <= static_cast<int>(model.order_rest)) continue;
    Fraction stay = moves[m][m], elsewhere_mean, elsewhere_square;
    for (int k = 0; k < m; ++k) {
      elsewhere_mean = elsewhere_mean + moves[m][k] * mean[k];
      elsewhere_square = elsewhere_square + moves[m][k] * square[k];
    }
    mean[m] = (Fraction(1) + elsewhere_mean) / (Fraction(1) - stay);
    square[m] = (Fraction(1) + Fraction(2) * (elsewhere_mean + stay * mean[m]) +
                 elsewhere_square) /
                (Fraction(1) - stay);
  }
  const int start = n - model.present;
  return {mean[start], square[start]};
}

// The chain against exact fractions on small albums, every model of one
// collector, with and without pictures there and an ordered rest.
TEST(ExpectationModelTest, ChainAsExactFractions) {
  const ExpectationModel models[] = {
      {5, 2, 0, 1, true, 0}, {5, 2, 1, 1, true, 1},  {6, 3, 0, 1, true, 2},
      {6, 6, 0, 1, true, 0}, {5, 2, 0, 1, false, 1}, {6, 3, 2, 1, false, 2},
      {7, 1, 0, 1, true, 3}, {4, 3, 0, 1, false, 0}, {6, 4, 0, 1, true, 5},
  };
  for (const ExpectationModel& model : models) {
    const auto [mean, square] = ExactMoments(model);
    const std::optional<ModelExpectation> chain = ExpectedPacksOfModel(model);
    ASSERT_TRUE(chain.has_value());
    const double variance = square.value() - mean.value() * mean.value();
    EXPECT_NEAR(chain->moments.mean, mean.value(), 1e-12 * mean.value())
        << model.album_size << " " << model.pack_size;
    EXPECT_NEAR(chain->moments.standard_deviation, std::sqrt(variance),
                1e-9 * mean.value());
    EXPECT_FALSE(chain->approximate);
  }
}

// The chance to be done by k packs, against the chain walked exactly.
TEST(ExpectationModelTest, ChanceDoneByPacks) {
  const ExpectationModel model{5, 2, 0, 1, true, 1};
  const auto moves = PackMoves(model);
  std::vector<Fraction> at(6);
  at[5] = 1;
  const std::vector<double> survival = ModelPackSurvival(model);
  Fraction done;
  for (uint64_t k = 1; k <= 6; ++k) {
    std::vector<Fraction> next(6);
    for (int m = 2; m <= 5; ++m)
      for (int to = 0; to <= 5; ++to)
        next[to] = next[to] + at[m] * moves[m][to];
    // Runs that end stay ended.
    done = done + next[0] + next[1];
    next[0] = next[1] = 0;
    at = next;
    EXPECT_NEAR(ChanceDoneBy(survival, k), done.value(), 1e-14);
  }
  EXPECT_EQ(ChanceDoneBy(survival, 0), 0);
  EXPECT_EQ(ChanceDoneBy({}, 0), 1);
}

// The exact expected draws for K complete sets of a small album, by the
// chain over how many pictures have each count below K.
double ExactDrawsForSets(int album, int collectors) {
  // States: pictures at count 0 .. K−1 (the rest complete); the expected
  // draws from each by first steps, over states with fewer needs first.
  std::map<std::vector<int>, double> expected;
  std::function<double(const std::vector<int>&)> from =
      [&](const std::vector<int>& counts) -> double {
    int below = 0;
    for (int c : counts) below += c;
    if (below == 0) return 0;
    if (auto found = expected.find(counts); found != expected.end())
      return found->second;
    // A draw hits a picture of count c with chance counts[c]/album, else
    // a complete one.
    double rest = 0;
    for (int c = 0; c < collectors; ++c) {
      if (counts[c] == 0) continue;
      std::vector<int> next = counts;
      --next[c];
      if (c + 1 < collectors) ++next[c + 1];
      rest += double(counts[c]) / album * from(next);
    }
    const double stay = double(album - below) / album;
    return expected[counts] = (1 + rest) / (1 - stay);
  };
  std::vector<int> start(collectors, 0);
  start[0] = album;
  return from(start);
}

// Newman and Shepp's integral against the exact chain over the counts, and
// for one collector against album·H(album); the error of its packs shown
// where packs hold more than one draw.
TEST(ExpectationModelTest, NewmanSheppAsTheChainOverCounts) {
  double harmonic = 0;
  for (int m = 1; m <= 50; ++m) harmonic += 1.0 / m;
  EXPECT_NEAR(NewmanSheppDraws(50, 50, 1), 50 * harmonic, 1e-9);
  for (int album : {3, 8, 12}) {
    for (int collectors : {2, 3, 5}) {
      const double exact = ExactDrawsForSets(album, collectors);
      EXPECT_NEAR(NewmanSheppDraws(album, album, collectors), exact,
                  1e-9 * exact)
          << album << " pictures, " << collectors << " collectors";
    }
  }
  // In packs, for packs of draws: the approximation's error, as printed
  // with "etwa", against the mean of the chain over counts pack by pack is
  // within a few hundredths of a pack for an album of 12 and packs of 3.
  const std::optional<ModelExpectation> approx =
      ExpectedPacksOfModel({12, 3, 0, 2, false, 0});
  ASSERT_TRUE(approx.has_value());
  EXPECT_TRUE(approx->approximate);
  const double exact_draws = ExactDrawsForSets(12, 2);
  EXPECT_NEAR(approx->moments.mean, (exact_draws + 1) / 3, 0.05);
  EXPECT_FALSE(ExpectedPacksOfModel({12, 3, 0, 2, false, 1}).has_value());
  // Nor for packs without doubles, whose draws are not independent: with
  // packs of the whole album every run takes exactly two.
  EXPECT_FALSE(ExpectedPacksOfModel({30, 30, 0, 2, true, 0}).has_value());
}

}  // namespace
}  // namespace sammelbilder
