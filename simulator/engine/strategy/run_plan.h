// Which code makes the runs of a given input: every threshold that chooses
// how the runs are spread over the threads is here, so that one table
// (run_plan_test.cc) shows what runs where; how one engine walks a run is
// in walk_policy.h. Albums of no picture or one
// never get here: their runs need no draws (simulate_runs.cc). The figures
// were measured on the machines docs/performance.md names; every way gives the
// statistics of one sequential walk, they differ in speed only.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/model/collection_model.h"
#include "simulator/engine/sweep/sweep_limits.h"

namespace sammelbilder {

// How the runs are spread over the threads.
enum class RunStrategy {
  kOneThread,      // the runs one after the other on the calling thread
  kRunChain,       // stretches of the chain of runs walked at once
  kPictureRanges,  // one run at a time, its album split over the threads
  kCoverageSweep,  // the runs settled from the coverage of the whole period
};

// From this album size on, a run walked by picture ranges on all threads
// beats the walk on one thread: each thread only compares most draws with
// its range and marks a slice of the album that stays in its own cache.
inline constexpr uint32_t kPictureRangeAlbum = uint32_t{1} << 19;

// The largest album whose runs are spread over threads that each hold an
// engine of their own: its marks take at most 2 MiB per thread.
inline constexpr uint32_t kLargestChainAlbum = uint32_t{1} << 24;

// From this many runs on, the chain on several threads.
inline constexpr uint64_t kFewestChainRuns = 64;

// A range of this many pictures keeps its bit marks (4 MiB) in the shared
// cache beside the other threads' ranges: walking the draws once more for
// another range costs less than marking a larger range in main memory
// (measured: album 150000000 on two threads, 25 s in two ranges, 13 s in
// eight).
inline constexpr uint32_t kPicturesPerRange = uint32_t{1} << 25;

// Whether `run_count` runs of the album may fill a whole lap of the stream
// (the packs after which the pack-boundary states repeat), where the chain
// adds whole laps by arithmetic. Only then does the chain pay on one thread:
// short of a lap it walks the same draws as the plain walk, and more.
// The same for the runs of a model, by the fewest steps any of its runs
// can take.
bool ModelRunsMayFillALap(const CollectionModel& model, uint64_t run_count);

bool RunsMayFillALap(uint32_t album_size, uint32_t pack_size,
                     uint64_t run_count);

// The largest album whose coverage is swept: each thread keeps the last
// draw of every picture, 4 bytes each.
inline constexpr uint32_t kLargestCoverageAlbum = uint32_t{1} << 20;

// Marking a position of a gap in a stretch of pack boundaries costs this
// many draws of a walk (measured on whole runs of album 1000 with odd packs
// from 8001 to 13001, beside the chain).
inline constexpr double kMarkCostInDraws = 1.0;

// A position of the sweep costs this many draws of a walk (measured with
// coverage_benchmark beside engine_benchmark and whole runs, album 1000,
// 65536 and 2^20); once the last draws of the pictures leave the
// second-level cache, each position waits for them.
inline constexpr double kSweepCostInDraws = 2.0;
inline constexpr double kLargeAlbumSweepCostInDraws = 8.0;
inline constexpr uint32_t kLargestCachedSweepAlbum = uint32_t{1} << 16;

// Whether one sweep of the generator's period costs less than walking the
// runs: the sweep visits 2^32 positions and then goes through the gaps
// once for each stretch of boundaries the runs enter, the chain walks about
// the mean coverage of each run (of one lap at most: it adds whole laps by
// arithmetic). False where the gaps would be too many to keep.
bool CoverageSweepPays(uint32_t album_size, uint32_t pack_size,
                       uint64_t run_count, unsigned thread_count);

RunStrategy ChooseRunStrategy(uint32_t album_size, uint32_t pack_size,
                              uint64_t run_count, unsigned thread_count);

// The strategy for the runs of a collection model: the plain one's above;
// the other models' runs are walked, by the chain from kFewestChainRuns
// runs on several threads (its rounds cost more than they save for
// fewer), else on one thread.
RunStrategy ChooseRunStrategy(const CollectionModel& model, uint64_t run_count,
                              unsigned thread_count);

// How many ranges a run of `album_size` pictures is split into on
// `thread_count` threads: one per thread, or more, a multiple of the thread
// count, when a thread's share of the marks would not stay in its caches.
unsigned RangeCount(uint32_t album_size, unsigned thread_count);

}  // namespace sammelbilder
