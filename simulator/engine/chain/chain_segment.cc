/*
 * Walks runs on one engine, either onward from a chain position or over a whole segment whose
 * start is reached by a jump. Both ways set up a run tally with limits, let MakeRunsOn fill it and
 * read the results back. A tally counts packs from its own start, so positions are converted on
 * the way in and out.
 */
#include "simulator/engine/chain/chain_segment.h"

#include "simulator/engine/stream/random_jump.h"

namespace sammelbilder {

template <typename Runs>
Runs WalkFrom(CollectionEngine& engine, ChainPosition& at, uint64_t run_limit,
              uint64_t stop) {
  BasicRunTally<Runs> walk(at.seed, run_limit);
  // From packs 500 with stop 800 the tally may take 300. A stop below at.packs would wrap round to
  // a huge limit.
  if (stop != kNoPackLimit) walk.LimitPacks(stop - at.packs);
  MakeRunsOn(engine, walk);
  const Runs walked = walk.statistics();
  at = {at.packs + static_cast<uint64_t>(walked.total_packs), walk.seed()};
  return walked;
}

template <typename Runs>
void WalkSegment(CollectionEngine& engine, uint32_t origin_seed,
                 uint64_t dense_marks, uint64_t sparse_interval,
                 BasicChainSegment<Runs>& segment) {
  // The generator advances once per draw, so packs are turned into draws: first = 100 with packs
  // of 5 jumps 500 states.
  const uint32_t start_seed =
      JumpAhead(origin_seed, segment.first * engine.pack_size());
  std::vector<BasicRunMark<Runs>>& marks = segment.marks;
  marks.clear();
  // The start mark has an empty block, so a chain that enters exactly here can take every block
  // after it.
  marks.push_back({0, 0, start_seed, {}});
  BasicRunTally<Runs> walk(start_seed, kNoPackLimit);
  walk.LimitPacks(segment.last - segment.first);
  walk.RecordMarks(&marks, dense_marks, sparse_interval);
  MakeRunsOn(engine, walk);
  // Closes the last block at the end of the last run, which may lie beyond segment.last.
  walk.Mark();
  segment.runs = walk.statistics();
  // Shifted only once the tally has stopped adding marks, so that all of them get the offset
  // exactly once.
  for (BasicRunMark<Runs>& mark : marks) mark.packs += segment.first;
  // Segments outlive their walk until the chain is followed through all of
  // them: keep only what they hold.
  marks.shrink_to_fit();
}

template PackStatistics WalkFrom(CollectionEngine&, ChainPosition&, uint64_t,
                                 uint64_t);
template CountedRuns WalkFrom(CollectionEngine&, ChainPosition&, uint64_t,
                              uint64_t);
template void WalkSegment(CollectionEngine&, uint32_t, uint64_t, uint64_t,
                          BasicChainSegment<PackStatistics>&);
template void WalkSegment(CollectionEngine&, uint32_t, uint64_t, uint64_t,
                          BasicChainSegment<CountedRuns>&);

template ModelRuns<PackStatistics> WalkFrom(CollectionEngine&, ChainPosition&,
                                            uint64_t, uint64_t);
template void WalkSegment(CollectionEngine&, uint32_t, uint64_t, uint64_t,
                          BasicChainSegment<ModelRuns<PackStatistics>>&);
template ModelRuns<CountedRuns> WalkFrom(CollectionEngine&, ChainPosition&,
                                         uint64_t, uint64_t);
template void WalkSegment(CollectionEngine&, uint32_t, uint64_t, uint64_t,
                          BasicChainSegment<ModelRuns<CountedRuns>>&);

}  // namespace sammelbilder
