// Runs the program's engine from a fresh random source and prints
// "min max total seed", for timing against reference_program.
//   engine_program ALBUM PACK RUNS

#include "bench/engine_runner.h"

int main(int argc, char** argv) {
  return sammelbilder::RunEngineProgram(
      argc, argv,
      [](sammelbilder::RandomSource& random, uint32_t album, uint32_t pack,
         uint32_t runs) {
        return sammelbilder::MakeCollectionEngine(album, pack)
            ->Simulate(random, runs);
      });
}
