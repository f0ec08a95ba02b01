// Which code makes the runs of a given input: every threshold that looks at
// the album, the pack, the runs or the threads is here, so that one table
// (run_plan_test.cc) shows what runs where. Albums of no picture or one
// never get here: their runs need no draws (one_pack_runs.h). The figures
// were measured on the machines the README names; every way gives the
// statistics of one sequential walk, they differ in speed only.
#pragma once

#include <cstdint>

namespace sammelbilder {

// How the runs are spread over the threads.
enum class RunStrategy {
  kOneThread,      // the runs one after the other on the calling thread
  kRunChain,       // stretches of the chain of runs walked at once
  kPictureRanges,  // one run at a time, its album split over the threads
  kCoverageSweep,  // the runs settled from the coverage of the whole period
};

// How one engine makes a run, or many.
enum class RunMaker {
  kTwoPictureDraws,   // album 2, one draw a pack: run ends from the pictures
  kSmallAlbumStream,  // the packs of a small album as one stream of masks
  kRunByRun,          // each run walked to its completing draw
};

// How an engine keeps the marks of the pictures drawn.
enum class MarkLayout { kBytes, kBits };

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

// Up to here a byte per picture stays in the second-level cache, and plain
// byte stores beat the read-modify-write of bits.
inline constexpr uint32_t kLargestByteMarkedAlbum = uint32_t{1} << 18;

// Albums and packs up to these sizes are walked as one stream of packs,
// each pack's pictures one 64-bit mask; larger packs hold far more draws
// than a small album needs, and their runs are walked one by one.
inline constexpr uint32_t kStreamedAlbumLimit = 64;
inline constexpr uint32_t kStreamedPackLimit = 64;

// How an engine walks one run of a larger album, the same on every path
// (what differs between instruction sets is a constant of the instruction
// set's own file).

// Byte marks of albums up to this size are set by stores alone and counted
// by a sweep over the whole album after each block of draws (a block of
// about half the album, so that a sweep costs little per draw).
inline constexpr uint32_t kSweptAlbumLimit = 8192;

// Below one in this many pictures missing, most draws find their picture
// marked, and a path that can gather marks reads them before it writes.
// Blind stores into swept marks, which fit the first-level cache, beat that
// for longer.
inline constexpr uint32_t kSparseShare = 2;
inline constexpr uint32_t kSweptSparseShare = 32;

// At most this many missing pictures are looked up among the missing ones
// themselves rather than in the marks, for every album; a path may look up
// more in large albums (its own constant), where a hit in a group of draws
// stays rare.
inline constexpr uint32_t kFewMissing = 12;

// Whether the byte marks of the album are set blindly and swept.
constexpr bool SweepsByteMarks(uint32_t album_size) {
  return album_size <= kSweptAlbumLimit;
}

// Whether so few of `pictures` are missing that a path which can gather
// marks reads them before it writes.
constexpr bool MostlyMarked(uint64_t missing, uint32_t pictures, bool swept) {
  return missing * (swept ? kSweptSparseShare : kSparseShare) < pictures;
}

// How many missing pictures are looked up among the missing ones: more in
// large albums, where a hit in a group of draws stays rare, up to
// `most_for_path`, the instruction set's own limit.
constexpr uint32_t FewMissingFor(uint32_t album_size, uint32_t most_for_path) {
  const uint32_t wanted = album_size / 1024;
  return wanted < kFewMissing     ? kFewMissing
         : wanted > most_for_path ? most_for_path
                                  : wanted;
}

// Whether `run_count` runs of the album may fill a whole lap of the stream
// (the packs after which the pack-boundary states repeat), where the chain
// adds whole laps by arithmetic. Only then does the chain pay on one thread:
// short of a lap it walks the same draws as the plain walk, and more.
bool RunsMayFillALap(uint32_t album_size, uint32_t pack_size,
                     uint64_t run_count);

// The largest album whose coverage is swept: each thread keeps the last
// draw of every picture, 4 bytes each.
inline constexpr uint32_t kLargestCoverageAlbum = uint32_t{1} << 20;

// Gaps (12 bytes each) kept between draws of a picture longer than the
// pack: the sweep is chosen only where at most half as many are expected,
// and given up beyond this.
inline constexpr uint64_t kCoverageGapLimit = uint64_t{1} << 22;

// The pack boundaries of a stretch that the long runs are marked in, a bit
// each: 16 MiB.
inline constexpr uint64_t kStretchBoundaries = uint64_t{1} << 27;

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

constexpr RunMaker ChooseRunMaker(uint32_t album_size, uint32_t pack_size) {
  if (album_size == 2 && pack_size == 1) return RunMaker::kTwoPictureDraws;
  if (album_size <= kStreamedAlbumLimit && pack_size <= kStreamedPackLimit)
    return RunMaker::kSmallAlbumStream;
  return RunMaker::kRunByRun;
}

constexpr MarkLayout ChooseMarkLayout(uint32_t album_size) {
  return album_size <= kLargestByteMarkedAlbum ? MarkLayout::kBytes
                                               : MarkLayout::kBits;
}

// How many ranges a run of `album_size` pictures is split into on
// `thread_count` threads: one per thread, or more, a multiple of the thread
// count, when a thread's share of the marks would not stay in its caches.
unsigned RangeCount(uint32_t album_size, unsigned thread_count);

}  // namespace sammelbilder
