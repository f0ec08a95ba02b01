// The limits of the coverage sweep's memory, which the sweep keeps and the
// run plan (run_plan.h) takes into account when it chooses the sweep.
#pragma once

#include <cstdint>

namespace sammelbilder {

// Gaps (12 bytes each) kept between draws of a picture longer than the
// pack: the sweep is chosen only where at most half as many are expected,
// and given up beyond this.
inline constexpr uint64_t kCoverageGapLimit = uint64_t{1} << 22;

// The pack boundaries of a stretch that the multi-pack runs are marked in, a
// bit each: 16 MiB.
inline constexpr uint64_t kStretchBoundaries = uint64_t{1} << 27;

}  // namespace sammelbilder
