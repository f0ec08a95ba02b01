// Runs the naive algorithm, literally as the collection is defined, from a
// fresh random source and prints "min max total seed", like engine_program:
// a counter per picture, and after every pack a scan from picture 0 to the
// first picture not drawn yet. It is the baseline the engine is timed
// against; its results are the reference walk's (tests/reference_engine.h),
// which resumes each scan where the last one stopped.
//   reference_program ALBUM PACK RUNS

#include <algorithm>
#include <vector>

#include "bench/engine_runner.h"

namespace sammelbilder {
namespace {

bool AlbumCompleteFromTheStart(const std::vector<int32_t>& counts) {
  return std::find(counts.begin(), counts.end(), 0) == counts.end();
}

PackStatistics NaiveSimulate(RandomSource& random, uint32_t album_size,
                             uint32_t pack_size, uint32_t run_count) {
  std::vector<int32_t> counts(album_size);
  PackStatistics statistics;
  for (uint32_t run = 0; run < run_count; ++run) {
    std::fill(counts.begin(), counts.end(), 0);
    int64_t packs = 0;
    do {
      for (uint32_t i = 0; i < pack_size; ++i)
        ++counts[random.RandomBelow(album_size)];
      ++packs;
    } while (!AlbumCompleteFromTheStart(counts));
    statistics.AddRun(packs);
  }
  return statistics;
}

}  // namespace
}  // namespace sammelbilder

int main(int argc, char** argv) {
  return sammelbilder::RunEngineProgram(argc, argv,
                                        sammelbilder::NaiveSimulate);
}
