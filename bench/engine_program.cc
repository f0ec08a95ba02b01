// Runs the program's engine from a fresh random source and prints
// "min max total seed", for timing against reference_program.
//   engine_program ALBUM PACK RUNS

#include <cstdio>
#include <cstdlib>

#include "simulator/collection_engine.h"
#include "simulator/random.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ALBUM PACK RUNS\n", argv[0]);
    return 2;
  }
  const auto album = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto pack = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto runs = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  sammelbilder::RandomSource random;
  const sammelbilder::PackStatistics statistics =
      sammelbilder::MakeCollectionEngine(album)->Simulate(random, album, pack,
                                                          runs);
  std::printf("%lld %lld %lld %u\n",
              static_cast<long long>(statistics.min_packs),
              static_cast<long long>(statistics.max_packs),
              static_cast<long long>(statistics.total_packs), random.seed());
}
