#include "simulator/engine/strategy/run_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "simulator/engine/chain/chain_estimate.h"
#include "simulator/engine/stream/random_jump.h"

namespace sammelbilder {
namespace {

// The mean draws to fill an album of n pictures: n times the n-th harmonic
// number (relative error below 1/12n^2).
double MeanCoverage(uint32_t n) {
  return n * (std::log(n) + std::numbers::egamma + 0.5 / n);
}

}  // namespace

bool RunsMayFillALap(uint32_t album_size, uint32_t pack_size,
                     uint64_t run_count) {
  const PacksPerRun bound = PacksPerRunBound(album_size, pack_size);
  return PacksForRuns(bound, run_count) >= LapPacks(pack_size);
}

bool CoverageSweepPays(uint32_t album_size, uint32_t pack_size,
                       uint64_t run_count, unsigned thread_count) {
  if (album_size < 2 || album_size > kLargestCoverageAlbum || pack_size == 0 ||
      run_count == 0)
    return false;
  const double album = album_size;
  const double pack = pack_size;
  const double lap = static_cast<double>(LapPacks(pack_size));
  // The share of draws that end a gap longer than the pack since the last
  // draw of their picture.
  const double long_gap_share = std::exp(pack * std::log1p(-1.0 / album));
  if (0x1p32 * long_gap_share > kCoverageGapLimit / 2) return false;
  const double coverage = MeanCoverage(album_size);
  const double packs_per_run = coverage / pack + (pack - 1) / pack;
  const double runs_walked =
      std::min(static_cast<double>(run_count), lap / packs_per_run);
  // Every picture missing from the pack at a boundary is a position of a
  // gap, marked once for each stretch of boundaries entered: once in all
  // where the lap is one stretch, else each time the runs pass it, round a
  // few laps at most until they repeat.
  const double boundaries =
      std::min(static_cast<double>(run_count) * packs_per_run, 4 * lap);
  const double stretch = static_cast<double>(kStretchBoundaries);
  const double markings = lap <= stretch ? 1 : std::ceil(boundaries / stretch);
  const double marked = album * long_gap_share * lap * markings;
  // Each of a few pieces per thread walks on past its end to fill the album.
  const double pieces = 4.0 * std::max(thread_count, 1u);
  const double position_cost = album_size <= kLargestCachedSweepAlbum
                                   ? kSweepCostInDraws
                                   : kLargeAlbumSweepCostInDraws;
  const double sweep_draws =
      0x1p32 * position_cost + pieces * coverage + marked * kMarkCostInDraws;
  return runs_walked * coverage > sweep_draws;
}

RunStrategy ChooseRunStrategy(uint32_t album_size, uint32_t pack_size,
                              uint64_t run_count, unsigned thread_count) {
  if (CoverageSweepPays(album_size, pack_size, run_count, thread_count))
    return RunStrategy::kCoverageSweep;
  if (run_count >= kFewestChainRuns && album_size < kLargestChainAlbum &&
      (thread_count > 1 || RunsMayFillALap(album_size, pack_size, run_count)))
    return RunStrategy::kRunChain;
  if (thread_count <= 1) return RunStrategy::kOneThread;
  if (album_size >= kPictureRangeAlbum) return RunStrategy::kPictureRanges;
  if (run_count >= 2) return RunStrategy::kRunChain;
  return RunStrategy::kOneThread;
}

RunStrategy ChooseRunStrategy(const CollectionModel& model, uint64_t run_count,
                              unsigned thread_count) {
  if (model.plain())
    return ChooseRunStrategy(model.album_size, model.pack_size, run_count,
                             thread_count);
  return run_count >= kFewestChainRuns &&
                 (thread_count > 1 || ModelRunsMayFillALap(model, run_count))
             ? RunStrategy::kRunChain
             : RunStrategy::kOneThread;
}

bool ModelRunsMayFillALap(const CollectionModel& model, uint64_t run_count) {
  // Each step takes one pack, or one draw where the draws of a pack vary,
  // and brings the missing pictures down by at most its draws.
  const uint64_t missing = model.missing_at_start();
  if (missing <= model.order_rest) return false;
  const uint64_t step = model.step_draws();
  const uint64_t fewest_steps = (missing - model.order_rest + step - 1) / step;
  const uint64_t lap = LapPacks(model.step_draws());
  return run_count >= (lap + fewest_steps - 1) / fewest_steps;
}

unsigned RangeCount(uint32_t album_size, unsigned thread_count) {
  const uint64_t threads = std::max(thread_count, 1u);
  const uint64_t per_thread = (album_size + threads * kPicturesPerRange - 1) /
                              (threads * kPicturesPerRange);
  return static_cast<unsigned>(threads * std::max<uint64_t>(per_thread, 1));
}

}  // namespace sammelbilder
