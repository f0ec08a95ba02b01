/*
 * Decides from the sizes and counts alone, keeping no state, how runs are spread over threads and
 * how finely one album is split. The strategy tests run in order, and the lap estimate matters
 * only without a second thread.
 */
#include "simulator/engine/run_plan.h"

#include <algorithm>

#include "simulator/engine/chain_estimate.h"
#include "simulator/engine/random_jump.h"

namespace sammelbilder {

bool RunsMayFillALap(uint32_t album_size, uint32_t pack_size,
                     uint64_t run_count) {
  const PacksPerRun bound = PacksPerRunBound(album_size, pack_size);
  return PacksForRuns(bound, run_count) >= LapPacks(pack_size);
}

RunStrategy ChooseRunStrategy(uint32_t album_size, uint32_t pack_size,
                              uint64_t run_count, unsigned thread_count) {
  if (run_count >= kFewestChainRuns && album_size < kLargestChainAlbum &&
      (thread_count > 1 || RunsMayFillALap(album_size, pack_size, run_count)))
    return RunStrategy::kRunChain;
  if (thread_count <= 1) return RunStrategy::kOneThread;
  // Also reached with 64 runs or more once the album has 2^24 pictures.
  if (album_size >= kPictureRangeAlbum) return RunStrategy::kPictureRanges;
  if (run_count >= 2) return RunStrategy::kRunChain;
  return RunStrategy::kOneThread;
}

unsigned RangeCount(uint32_t album_size, unsigned thread_count) {
  const uint64_t threads = std::max(thread_count, 1u);
  // Rounds up: 150000000 pictures on two threads give 3 each, so 6 ranges. The 64-bit thread count
  // keeps the product from wrapping at 128 threads.
  const uint64_t per_thread = (album_size + threads * kPicturesPerRange - 1) /
                              (threads * kPicturesPerRange);
  return static_cast<unsigned>(threads * std::max<uint64_t>(per_thread, 1));
}

}  // namespace sammelbilder
