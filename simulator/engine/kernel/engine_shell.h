// What every path's engine does around its walk of a run: small albums as
// one stream of packs, larger ones run by run, ranges of pictures for the
// walk by ranges, with the marks the album wants. A path gives the walk:
//   explicit Walk(uint32_t album_size);  // marks for the album
//   static constexpr StreamFills kStreamFills;  // the small-album stream's
//   static uint64_t DrawsToCompleteSmall(uint32_t seed, uint32_t album_size,
//                                        uint64_t marks);  // marks at start
//   using RangeSteps;  // the steps of the range walk (range_walk.h)
//   Marks& marks();
//   uint64_t DrawsToComplete(uint32_t seed, uint32_t album_size,
//                            uint32_t missing);  // > 64, from the marks
// and the shell marks the pictures there before each run.
// Compiled once per path, like the small-album stream it calls
// (small_album_stream.h): everything here has internal linkage.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/picture_marks.h"
#include "simulator/engine/kernel/range_walk.h"
#include "simulator/engine/kernel/small_album_stream.h"
#include "simulator/engine/kernel/walk_policy.h"

namespace sammelbilder {
namespace {

template <typename Walk>
class EngineShell final : public CollectionEngine {
 public:
  EngineShell(uint32_t album_size, uint32_t pack_size)
      : CollectionEngine(album_size, pack_size), walk_(album_size) {}

  void MakeRuns(RunTally& tally) override { MakeRunsFor(tally); }
  void MakeCountedRuns(CountedRunsTally& tally) override { MakeRunsFor(tally); }

  uint64_t DrawsToCompleteRun(uint32_t seed) override {
    return DrawsToComplete(seed);
  }

  uint64_t DrawsToCompleteRange(uint32_t seed, PictureRange range) override {
    return WalkRange<typename Walk::RangeSteps>(walk_.marks(), seed,
                                                album_size(), range);
  }

 private:
  template <typename Tally>
  void MakeRunsFor(Tally& tally) {
    MakeRunsOfAlbum(tally, album_size(), pack_size(), present(), *stream_,
                    Walk::kStreamFills,
                    [this](uint32_t seed) { return DrawsToComplete(seed); });
  }

  uint64_t DrawsToComplete(uint32_t seed) {
    // An album of at most 64 pictures with packs too large for the stream
    // keeps its marks in one word.
    if (album_size() <= 64)
      return Walk::DrawsToCompleteSmall(seed, album_size(),
                                        (uint64_t{1} << present()) - 1);
    walk_.marks().Clear(album_size());
    for (uint32_t picture = 0; picture < present(); ++picture)
      walk_.marks().Mark(picture);
    return walk_.DrawsToComplete(seed, album_size(), album_size() - present());
  }

  Walk walk_;
  std::unique_ptr<DrawBlock> stream_ = std::make_unique<DrawBlock>();
};

// The engine of a path's walk, with byte or bit marks.
template <template <typename Marks> class Walk>
std::unique_ptr<CollectionEngine> MakeEngineOfWalk(uint32_t album_size,
                                                   uint32_t pack_size,
                                                   MarkLayout layout) {
  if (layout == MarkLayout::kBits)
    return std::make_unique<EngineShell<Walk<BitMarks>>>(album_size, pack_size);
  return std::make_unique<EngineShell<Walk<ByteMarks>>>(album_size, pack_size);
}

}  // namespace
}  // namespace sammelbilder
