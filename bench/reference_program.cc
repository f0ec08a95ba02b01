// Runs the plain reference algorithm from a fresh random source and prints
// "min max total seed", like engine_program.
//   reference_program ALBUM PACK RUNS

#include "bench/engine_runner.h"
#include "tests/reference_engine.h"

int main(int argc, char** argv) {
  return sammelbilder::RunEngineProgram(argc, argv,
                                        sammelbilder::ReferenceSimulate);
}
