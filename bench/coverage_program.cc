// Makes the runs by the coverage sweep from a fresh random source and prints
// "min max total seed", like engine_program and chain_program, for timing
// and comparing them side by side; says so and fails where the sweep would
// not be taken or gave up.
//   coverage_program ALBUM PACK RUNS [THREADS]   (THREADS: all cores if absent)

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/engine_runner.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/sweep/coverage_runs.h"

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  if (argc == 5) threads = static_cast<unsigned>(std::atoi(argv[4]));
  bool swept = true;
  const int status = sammelbilder::RunEngineProgram(
      argc == 5 ? 4 : argc, argv,
      [&](sammelbilder::RandomSource& random, uint32_t album, uint32_t pack,
          uint32_t runs) {
        if (!sammelbilder::CoverageSweepPays(album, pack, runs, threads))
          std::fprintf(stderr, "(the program would walk these runs)\n");
        auto statistics = sammelbilder::MakeRunsByCoverage(
            {album, pack, runs}, random, threads, nullptr);
        swept = statistics.has_value();
        return statistics.value_or(sammelbilder::PackStatistics{});
      });
  if (!swept) std::fprintf(stderr, "the gaps were too many\n");
  return swept ? status : 1;
}
