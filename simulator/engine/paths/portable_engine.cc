// The engine for processors without AVX2: one draw at a time, with the pack
// arithmetic settled once per run, small albums walked as one stream of
// packs (small_album_stream.h) and ranges of pictures by the range walk
// (range_walk.h). Plain on purpose: the tests hold every other path to it.

#include <memory>

#include "simulator/engine/kernel/engine_shell.h"
#include "simulator/engine/kernel/range_walk.h"
#include "simulator/engine/paths/path_makers.h"
#include "simulator/engine/stream/period_stream.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

// The state after each of the `pack_count` packs after `seed` and the mask
// of the pictures it did not draw.
void FillStreamPacks(uint32_t seed, uint32_t album_size, uint32_t pack_size,
                     uint32_t pack_count, DrawBlock& block) {
  for (uint32_t k = 0; k < pack_count; ++k) {
    uint64_t kept = ~uint64_t{0};
    for (uint32_t j = 0; j < pack_size; ++j) {
      seed = NextRandomSeed(seed);
      kept &= ~(uint64_t{1} << ScaleSeed(seed, album_size));
    }
    block.pack_kept[k] = kept;
    block.pack_states[k] = seed;
  }
}

// The pictures of the draws of a block of an album of two pictures: the
// states' top bits.
void FillStreamPictures(uint32_t seed, DrawBlock& block) {
  for (uint64_t& word : block.pictures) {
    word = 0;
    for (uint32_t i = 0; i < 64; ++i) {
      seed = NextRandomSeed(seed);
      word |= uint64_t{seed >> 31} << i;
    }
  }
}

// The portable walk of one run, in the engine's shell (engine_shell.h).
template <typename Marks>
class PortableWalk {
 public:
  explicit PortableWalk(uint32_t album_size) : marks_(album_size) {}

  static constexpr StreamFills kStreamFills{FillStreamPacks,
                                            FillStreamPictures};
  using RangeSteps = ScalarRangeSteps;
  Marks& marks() { return marks_; }

  // From marks that hold the pictures there, `missing` pictures missing.
  uint64_t DrawsToComplete(uint32_t seed, uint32_t album_size,
                           uint32_t missing) {
    for (uint64_t draws = 1;; ++draws) {
      seed = NextRandomSeed(seed);
      missing -= marks_.Mark(ScaleSeed(seed, album_size));
      if (missing == 0) return draws;
    }
  }

  static uint64_t DrawsToCompleteSmall(uint32_t seed, uint32_t album_size,
                                       uint64_t marks) {
    const uint64_t complete = ~uint64_t{0} >> (64 - album_size);
    for (uint64_t draws = 1;; ++draws) {
      seed = NextRandomSeed(seed);
      marks |= uint64_t{1} << ScaleSeed(seed, album_size);
      if (marks == complete) return draws;
    }
  }

 private:
  Marks marks_;
};

}  // namespace

// Eight lanes, each eight draws ahead of itself per step, so that the
// multiplications of neighbouring draws need not wait for each other.
void FillPortablePictures(uint32_t seed, uint32_t album_size,
                          uint32_t* pictures, uint32_t count) {
  constexpr uint32_t kLanes = 8;
  static_assert(kPictureFillGrain % kLanes == 0);
  constexpr AffineStep kLaneStep = ProgramStream::Steps(kLanes);
  uint32_t lanes[kLanes];
  for (uint32_t& lane : lanes) lane = seed = NextRandomSeed(seed);
  for (uint32_t i = 0; i < count; i += kLanes)
    for (uint32_t lane = 0; lane < kLanes; ++lane) {
      pictures[i + lane] = ScaleSeed(lanes[lane], album_size);
      lanes[lane] = ProgramStream::Apply(kLaneStep, lanes[lane]);
    }
}

void FindPortableNearRepeats(const uint32_t* pictures, uint32_t count,
                             uint32_t reach, uint64_t* repeats) {
  for (uint32_t word = 0; word < count / 64; ++word) {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < 64; ++i) {
      const uint32_t* const at = pictures + word * 64 + i;
      bool repeat = false;
      for (uint32_t back = 1; back <= reach; ++back)
        repeat |= at[0] == at[-static_cast<int32_t>(back)];
      bits |= uint64_t{repeat} << i;
    }
    repeats[word] = bits;
  }
}

std::unique_ptr<CollectionEngine> MakePortableEngine(uint32_t album_size,
                                                     uint32_t pack_size,
                                                     MarkLayout layout) {
  return MakeEngineOfWalk<PortableWalk>(album_size, pack_size, layout);
}

}  // namespace sammelbilder
