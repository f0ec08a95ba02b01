/*
 * Turns album and pack sizes into a pack count that a number of runs should not exceed.
 * PacksPerRunBound gives a bound from theory, FittedToRuns tightens it with measured runs, and
 * PacksForRuns scales it to many runs. The functions are pure and share only the PacksPerRun value
 * passed along.
 */
#include "simulator/engine/chain/chain_estimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sammelbilder {
namespace {

// Deviations of the sum of runs that the margin covers.
constexpr double kMarginDeviations = 8;

// Adds the smallest terms first, which keeps rounding error low; n = 0 gives 0.
double HarmonicNumber(uint32_t n) {
  if (n <= 1000) {
    double sum = 0;
    for (uint32_t k = n; k >= 1; --k) sum += 1.0 / k;
    return sum;
  }
  return std::log(n) + std::numbers::egamma + 0.5 / n;  // error below 1/12n^2
}

}  // namespace

PacksPerRun PacksPerRunBound(uint32_t album_size, uint32_t pack_size) {
  const double album = album_size;
  const double pack = pack_size;
  const double mean_draws = album * HarmonicNumber(album_size);
  const double draw_deviation = std::numbers::pi * album / std::sqrt(6.0);
  return {mean_draws / pack + (pack - 1) / pack, draw_deviation / pack + 1};
}

PacksPerRun FittedToRuns(PacksPerRun bound, const PackStatistics& measured) {
  if (measured.run_count == 0) return bound;
  const double runs = static_cast<double>(measured.run_count);
  const double measured_mean = measured.total_packs / runs;
  const double standard_error = bound.deviation / std::sqrt(runs);
  // With bound 100, deviation 20 and 400 runs measured at 80, the standard error is 1 and the mean
  // becomes 84. Measured at 99 it would be 103, so the bound of 100 stays.
  bound.mean = measured_mean > bound.mean
                   ? measured_mean
                   : std::min(bound.mean, measured_mean + 4 * standard_error);
  return bound;
}

uint64_t PacksForRuns(PacksPerRun bound, uint64_t run_count) {
  const double runs = static_cast<double>(run_count);
  const double packs = runs * bound.mean +
                       kMarginDeviations * bound.deviation * std::sqrt(runs) +
                       bound.mean + 1;
  // Beyond 2^62 the figure only says "more than any lap".
  return packs >= 0x1p62 ? uint64_t{1} << 62 : static_cast<uint64_t>(packs);
}

}  // namespace sammelbilder
