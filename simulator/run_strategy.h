// How the runs of one simulation are spread over the threads. Every way
// gives the statistics of one sequential walk; they differ in speed only.
#pragma once

#include <cstdint>

namespace sammelbilder {

enum class RunStrategy {
  kOneThread,      // the runs one after the other on the calling thread
  kRunChain,       // stretches of the chain of runs walked at once
  kPictureRanges,  // one run at a time, its album split over the threads
};

// From this album size on, a run walked by picture ranges on all threads
// beats the walk on one thread: each thread only compares most draws with
// its range and marks a slice of the album that stays in its own cache.
inline constexpr uint32_t kPictureRangeAlbum = uint32_t{1} << 19;

// The largest album whose runs are spread over threads that each hold an
// engine of their own: its marks take at most 2 MiB per thread.
inline constexpr uint32_t kLargestChainAlbum = uint32_t{1} << 24;

// From this many runs on, the chain, on one thread too: it costs no more
// than a plain walk there, and adds whole laps of runs by arithmetic once
// they repeat.
inline constexpr uint64_t kFewestChainRuns = 64;

constexpr RunStrategy ChooseRunStrategy(uint32_t album_size,
                                        uint64_t run_count,
                                        unsigned thread_count) {
  if (run_count >= kFewestChainRuns && album_size < kLargestChainAlbum)
    return RunStrategy::kRunChain;
  if (thread_count <= 1) return RunStrategy::kOneThread;
  if (album_size >= kPictureRangeAlbum) return RunStrategy::kPictureRanges;
  if (run_count >= 2) return RunStrategy::kRunChain;
  return RunStrategy::kOneThread;
}

}  // namespace sammelbilder
