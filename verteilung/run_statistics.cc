#include "verteilung/run_statistics.h"

#include <cmath>

namespace sammelbilder {

RunMoments MomentsOf(const PackDistribution& distribution) {
  const double runs = static_cast<double>(distribution.run_count());
  RunMoments moments;
  moments.mean = static_cast<double>(distribution.total_packs()) / runs;
  // One run has no spread, and runs - 1 would divide by zero below.
  if (distribution.run_count() < 2) return moments;
  // Deviations from the mean, so that no large sums of squares cancel.
  double squares = 0;
  for (const PackDistribution::Entry& entry : distribution.entries()) {
    const double deviation = static_cast<double>(entry.packs) - moments.mean;
    squares += static_cast<double>(entry.runs) * deviation * deviation;
  }
  moments.standard_deviation = std::sqrt(squares / (runs - 1));
  moments.standard_error = moments.standard_deviation / std::sqrt(runs);
  return moments;
}

int64_t PacksCoveringPart(const PackDistribution& distribution, uint32_t parts,
                          uint32_t whole) {
  // In 128 bits, so that no count of runs times the whole wraps.
  const unsigned __int128 needed =
      static_cast<unsigned __int128>(distribution.run_count()) * parts;
  unsigned __int128 covered = 0;
  for (const PackDistribution::Entry& entry : distribution.entries()) {
    covered += static_cast<unsigned __int128>(entry.runs) * whole;
    if (covered >= needed) return entry.packs;
  }
  return distribution.max_packs();
}

}  // namespace sammelbilder
