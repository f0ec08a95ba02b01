// How the runs of one simulation are spread over the threads. Every way
// gives the statistics of one sequential walk; they differ in speed only.
#pragma once

#include <cstdint>

namespace sammelbilder {

enum class RunStrategy {
  kOneThread,      // the runs one after the other on the calling thread
  kRunChain,       // many runs: stretches of the chain walked at once
  kPictureRanges,  // one run at a time, its album split over the threads
};

// From this album size on, a run walked by picture ranges on all threads
// beats the walk on one: a slice of a large album's marks stays in each
// thread's own cache, while the whole does not fit in any.
inline constexpr uint32_t kPictureRangeAlbum = uint32_t{1} << 23;

constexpr RunStrategy ChooseRunStrategy(uint32_t album_size, uint64_t run_count,
                                        unsigned thread_count) {
  if (thread_count <= 1) return RunStrategy::kOneThread;
  if (album_size >= kPictureRangeAlbum) return RunStrategy::kPictureRanges;
  if (run_count >= 2 * uint64_t{thread_count}) return RunStrategy::kRunChain;
  return RunStrategy::kOneThread;
}

}  // namespace sammelbilder
