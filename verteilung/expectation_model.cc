#include "verteilung/expectation_model.h"

#include <algorithm>
#include <cmath>

namespace sammelbilder {
namespace {

constexpr double kNegligibleChance = 1e-30;
constexpr double kFinishedSurvival = 1e-18;

// The chance of each missing count from `missing` down to 0, moved one pack
// at a time; counts at or below order_rest have ended the run and leave the
// chain.
class PackChain {
 public:
  explicit PackChain(const ExpectationModel& model)
      : model_(model),
        album_(model.album_size),
        chance_(model.album_size - model.present + 1, 0.0),
        next_(chance_.size(), 0.0),
        high_(model.album_size - model.present),
        low_(high_) {
    chance_[high_] = 1.0;
    for (uint32_t n = 1; n <= model.album_size; ++n)
      log_factorial_.push_back(log_factorial_.back() + std::log(n));
  }

  // One more pack; returns the chance that the run goes on.
  double Pack() {
    if (model_.without_doubles)
      PackWithoutDoubles();
    else
      for (uint32_t draw = 0; draw < model_.pack_size; ++draw) Draw();
    double left = 0;
    for (uint32_t m = low_; m <= high_; ++m) {
      if (m <= model_.order_rest) chance_[m] = 0;
      left += chance_[m];
    }
    Trim();
    return left;
  }

 private:
  void Draw() {
    const uint32_t first = low_ > 1 ? low_ - 1 : 0;
    for (uint32_t m = first; m <= high_; ++m) {
      const double stays = chance_[m] * (album_ - m) / album_;
      const double arrives =
          m + 1 <= high_ ? chance_[m + 1] * (m + 1) / album_ : 0.0;
      chance_[m] = stays + arrives;
    }
    low_ = first;
  }

  double LogChoose(uint32_t n, uint32_t k) const {
    return log_factorial_[n] - log_factorial_[k] - log_factorial_[n - k];
  }

  // A pack of `pack` different pictures brings j new ones of m missing with
  // the chance C(m,j)·C(album−m,pack−j)/C(album,pack), found from its most
  // likely j by the ratios of neighbours.
  void PackWithoutDoubles() {
    const uint32_t album = model_.album_size;
    const uint32_t pack = model_.pack_size;
    const uint32_t first = low_ > pack ? low_ - pack : 0;
    std::fill(next_.begin() + first, next_.begin() + high_ + 1, 0.0);
    std::vector<double>& share = share_;
    for (uint32_t m = low_; m <= high_; ++m) {
      if (chance_[m] == 0) continue;
      const uint32_t lowest = pack > album - m ? pack - (album - m) : 0;
      const uint32_t highest = std::min(m, pack);
      const auto mode = std::clamp<uint32_t>(
          static_cast<uint32_t>(uint64_t{pack + 1} * (m + 1) / (album + 2)),
          lowest, highest);
      share.assign(highest + 1, 0.0);
      share[mode] =
          std::exp(LogChoose(m, mode) + LogChoose(album - m, pack - mode) -
                   LogChoose(album, pack));
      for (uint32_t j = mode; j < highest; ++j)
        share[j + 1] = share[j] * (m - j) * (pack - j) /
                       ((j + 1.0) * (album - m - pack + j + 1.0));
      for (uint32_t j = mode; j > lowest; --j)
        share[j - 1] = share[j] * j * (album - m - pack + j) /
                       (double(m - j + 1) * (pack - j + 1));
      for (uint32_t j = lowest; j <= highest; ++j)
        next_[m - j] += chance_[m] * share[j];
    }
    for (uint32_t m = first; m <= high_; ++m) chance_[m] = next_[m];
    low_ = first;
  }

  void Trim() {
    while (high_ > low_ && chance_[high_] < kNegligibleChance)
      chance_[high_--] = 0;
    while (low_ < high_ && chance_[low_] < kNegligibleChance)
      chance_[low_++] = 0;
  }

  const ExpectationModel model_;
  const double album_;
  std::vector<double> chance_, next_, share_;
  std::vector<double> log_factorial_{0.0};
  uint32_t high_, low_;
};

// P(Poisson(t) < k), summed from its largest term outwards.
double PoissonBelow(double t, uint32_t k) {
  if (t == 0) return 1;
  const uint32_t top =
      std::min<uint32_t>(k - 1, static_cast<uint32_t>(std::floor(t)));
  const double peak = std::exp(-t + top * std::log(t) - std::lgamma(top + 1.0));
  double sum = peak, term = peak;
  for (uint32_t i = top; i > 0 && term > sum * 1e-18; --i) {
    term *= i / t;
    sum += term;
  }
  term = peak;
  for (uint32_t i = top + 1; i < k && term > sum * 1e-18; ++i) {
    term *= t / i;
    sum += term;
  }
  return std::min(sum, 1.0);
}

}  // namespace

std::vector<double> ModelPackSurvival(const ExpectationModel& model) {
  std::vector<double> survival(1, 1.0);
  if (model.album_size - model.present <= model.order_rest) return {};
  PackChain chain(model);
  for (double left = 1; left >= kFinishedSurvival;) {
    left = chain.Pack();
    survival.push_back(left);
  }
  return survival;
}

double NewmanSheppDraws(uint32_t album_size, uint32_t missing,
                        uint32_t collectors) {
  if (missing == 0) return 0;
  // The integrand falls from 1 to 0 around the time by which a picture is
  // found K times among m; beyond twice that and a margin it is below any
  // digit.
  const double m = missing;
  const double end = 2 * (collectors + std::log(m) +
                          (collectors - 1) * std::log(std::log(m) + 1)) +
                     60;
  const int steps = 200000;  // even, for Simpson's rule
  const double h = end / steps;
  double sum = 0;
  for (int i = 0; i <= steps; ++i) {
    const double t = i * h;
    const double below = PoissonBelow(t, collectors);
    const double value = -std::expm1(m * std::log1p(-below));
    const double weight = i == 0 || i == steps ? 1 : (i % 2 == 1 ? 4 : 2);
    sum += weight * (below >= 1 ? 1 : value);
  }
  return album_size * sum * h / 3;
}

double ChanceDoneBy(const std::vector<double>& survival, uint64_t packs) {
  if (survival.empty()) return 1;
  return packs < survival.size() ? 1 - survival[packs] : 1;
}

std::optional<ModelExpectation> ExpectedPacksOfModel(
    const ExpectationModel& model) {
  ModelExpectation expectation;
  const uint32_t missing = model.album_size - model.present;
  if (model.collectors > 1) {
    // Newman and Shepp count independent draws: for packs without doubles,
    // or with the rest ordered, no value is known.
    if (model.order_rest > 0 || model.without_doubles) return std::nullopt;
    expectation.approximate = true;
    const double draws =
        NewmanSheppDraws(model.album_size, missing, model.collectors);
    expectation.moments.mean =
        draws == 0 ? 0
                   : (draws + (model.pack_size - 1) / 2.0) / model.pack_size;
    return expectation;
  }
  if (!model.without_doubles && model.order_rest == 0) {
    // The plain album, as without the options.
    expectation.moments =
        ExpectedPacks(model.album_size, model.pack_size, missing);
    if (model.album_size <= kLargestExactAlbum)
      expectation.survival =
          PackSurvival(model.album_size, model.pack_size, missing);
    return expectation;
  }
  if (model.album_size > kLargestExactAlbum) return std::nullopt;
  expectation.survival = ModelPackSurvival(model);
  double sum = 0, weighted_sum = 0;
  for (size_t k = 0; k < expectation.survival.size(); ++k) {
    sum += expectation.survival[k];
    weighted_sum += static_cast<double>(2 * k + 1) * expectation.survival[k];
  }
  const double variance = weighted_sum - sum * sum;
  expectation.moments = {sum, std::sqrt(variance > 0 ? variance : 0)};
  return expectation;
}

}  // namespace sammelbilder
