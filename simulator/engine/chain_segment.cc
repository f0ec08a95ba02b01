/*
 * Walks runs from a given state, either to advance a chain or to record a segment's marks for
 * following it later.
 */
#include "simulator/engine/chain_segment.h"

#include "simulator/engine/random_jump.h"

namespace sammelbilder {

PackStatistics WalkFrom(CollectionEngine& engine, ChainPosition& at,
                        uint64_t run_limit, uint64_t stop) {
  RunTally walk(at.seed, run_limit);
  // The difference is unsigned, so stop must not lie before at.packs.
  if (stop != kNoPackLimit) walk.LimitPacks(stop - at.packs);
  engine.MakeRuns(walk);
  const PackStatistics walked = walk.statistics();
  at = {at.packs + static_cast<uint64_t>(walked.total_packs), walk.seed()};
  return walked;
}

void WalkSegment(CollectionEngine& engine, uint32_t origin_seed,
                 uint64_t dense_marks, uint64_t sparse_interval,
                 ChainSegment& segment) {
  const uint32_t start_seed =
      JumpAhead(origin_seed, segment.first * engine.pack_size());
  std::vector<RunMark>& marks = segment.marks;
  marks.clear();
  marks.push_back({0, 0, start_seed, {}});
  RunTally walk(start_seed, kNoPackLimit);
  walk.LimitPacks(segment.last - segment.first);
  walk.RecordMarks(&marks, dense_marks, sparse_interval);
  engine.MakeRuns(walk);
  // Marks where the walk ended, so that the runs after the last regular mark can be taken too.
  walk.Mark();
  // The walk counts packs from its own start: in a segment starting at pack 1000, a mark at 37
  // becomes 1037.
  for (RunMark& mark : marks) mark.packs += segment.first;
  // Segments outlive their walk until the chain is followed through all of
  // them: keep only what they hold.
  marks.shrink_to_fit();
}

}  // namespace sammelbilder
