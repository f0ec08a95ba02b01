// How many packs lie ahead of the true chain before it has made a number of
// runs: the stretch of the stream that is worth walking at once.
#pragma once

#include <cstdint>

#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// Upper bounds for the mean and the standard deviation of a run's packs.
struct PacksPerRun {
  double mean;
  double deviation;
};

// The bounds for any run of an album of `album_size` pictures and packs of
// `pack_size` draws: a run draws album*H(album) times on
// average (H the harmonic number), with a standard deviation below
// pi*album/sqrt(6), and rounding up to whole packs adds less than one pack.
PacksPerRun PacksPerRunBound(uint32_t album_size, uint32_t pack_size);

// `bound` with its mean lowered where `measured` runs show it is lower, or
// raised to theirs where they show the bound does not hold (for runs that
// are not collections of an album, as in tests).
PacksPerRun FittedToRuns(PacksPerRun bound, const PackStatistics& measured);

// Packs that `run_count` runs fill, with a margin that they exceed only with
// negligible chance.
uint64_t PacksForRuns(PacksPerRun bound, uint64_t run_count);

}  // namespace sammelbilder
