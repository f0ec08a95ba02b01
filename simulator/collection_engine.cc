#include "simulator/collection_engine.h"

#include <algorithm>
#include <vector>

namespace sammelbilder {
namespace {

// One mark per picture, draw after draw. Since no mark is cleared within a
// run, the completeness check after each pack resumes at the first picture
// that was still missing at the previous check.
class StraightEngine final : public CollectionEngine {
 public:
  explicit StraightEngine(uint32_t album_size) : marks_(album_size) {}

  PackStatistics Simulate(RandomSource& random, uint32_t album_size,
                          uint32_t pack_size, uint32_t run_count) override {
    PackStatistics statistics;
    for (uint32_t run = 0; run < run_count; ++run)
      statistics.AddRun(PacksForOneRun(random, album_size, pack_size));
    return statistics;
  }

 private:
  int64_t PacksForOneRun(RandomSource& random, uint32_t album_size,
                         uint32_t pack_size) {
    std::fill_n(marks_.begin(), album_size, uint8_t{0});
    int64_t packs = 0;
    uint32_t first_missing = 0;
    do {
      for (uint32_t i = 0; i < pack_size; ++i)
        marks_[random.RandomBelow(album_size)] = 1;
      ++packs;
      while (first_missing < album_size && marks_[first_missing] != 0)
        ++first_missing;
    } while (first_missing < album_size);
    return packs;
  }

  std::vector<uint8_t> marks_;
};

}  // namespace

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size) {
  return std::make_unique<StraightEngine>(album_size);
}

}  // namespace sammelbilder
