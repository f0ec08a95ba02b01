// Runs the chain of runs on several threads from a fresh random source and
// prints "min max total seed", like engine_program, for timing the two side
// by side.
//   chain_program ALBUM PACK RUNS [THREADS [SEGMENTS_PER_THREAD]]
// (THREADS: all cores if absent)

#include <cstdlib>
#include <thread>

#include "bench/engine_runner.h"
#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/paths/engine_paths.h"

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  sammelbilder::ChainTuning tuning;
  if (argc >= 5) threads = static_cast<unsigned>(std::atoi(argv[4]));
  if (argc >= 6)
    tuning.segments_per_thread = static_cast<unsigned>(std::atoi(argv[5]));
  return sammelbilder::RunEngineProgram(
      argc >= 5 && argc <= 6 ? 4 : argc, argv,
      [&](sammelbilder::RandomSource& random, uint32_t album, uint32_t pack,
          uint32_t runs) {
        return sammelbilder::WalkRunChain(
            [&] { return sammelbilder::MakeCollectionEngine(album, pack); },
            runs, random, threads, nullptr, tuning);
      });
}
