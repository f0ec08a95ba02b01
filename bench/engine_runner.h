// What engine_program and reference_program share: read ALBUM PACK RUNS,
// make the runs from a fresh random source and print
// "min max total seed", so that two engines can be timed and compared.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"

namespace sammelbilder {

// `simulate(random, album, pack, runs)` returns the PackStatistics.
template <typename Simulate>
int RunEngineProgram(int argc, char** argv, Simulate simulate) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ALBUM PACK RUNS\n", argv[0]);
    return 2;
  }
  const auto album = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto pack = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto runs = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  RandomSource random;
  const PackStatistics statistics = simulate(random, album, pack, runs);
  std::printf("%lld %lld %lld %u\n",
              static_cast<long long>(statistics.min_packs),
              static_cast<long long>(statistics.max_packs),
              static_cast<long long>(statistics.total_packs), random.seed());
  return 0;
}

}  // namespace sammelbilder
