/*
 * Moves one position along the chain, segment by segment, walking on the engine until recorded
 * blocks can be added instead. Position, runs left and statistics advance together, so each
 * segment is entered exactly where the one before was left. A segment the chain has already passed
 * costs no walk.
 */
#include "simulator/engine/chain_follow.h"

#include <algorithm>

namespace sammelbilder {
namespace {

class ChainFollower {
 public:
  ChainFollower(CollectionEngine& engine, RunShape shape, ChainPosition at,
                uint64_t run_limit)
      : engine_(engine), shape_(shape), runs_left_(run_limit) {
    stretch_.end = at;
  }

  void PassThrough(const ChainSegment& segment) {
    const std::vector<RunMark>& marks = segment.marks;
    auto next_mark = LowerBound(marks, marks.begin());
    while (runs_left_ > 0 && stretch_.end.packs < segment.last) {
      if (next_mark != marks.end() && next_mark->packs == stretch_.end.packs) {
        TakeRecorded(marks, next_mark);
        return;
      }
      // The last mark may lie beyond the segment's end, where the next segment's marks take over,
      // so the walk is capped there. A run can overshoot the stop, hence the new search below,
      // which resumes at next_mark because positions only grow.
      const uint64_t stop = next_mark == marks.end()
                                ? segment.last
                                : std::min(next_mark->packs, segment.last);
      Walk(stop);
      next_mark = LowerBound(marks, next_mark);
    }
  }

  bool done() const { return runs_left_ == 0; }
  const ChainStretch& stretch() const { return stretch_; }

 private:
  using MarkIterator = std::vector<RunMark>::const_iterator;

  // The first mark from `from` on that lies at or beyond the chain's end.
  MarkIterator LowerBound(const std::vector<RunMark>& marks,
                          MarkIterator from) const {
    return std::partition_point(from, marks.end(), [&](const RunMark& mark) {
      return mark.packs < stretch_.end.packs;
    });
  }

  void Walk(uint64_t stop = kNoPackLimit) {
    const PackStatistics walked =
        WalkFrom(engine_, shape_, stretch_.end, runs_left_, stop);
    stretch_.statistics.Append(walked);
    runs_left_ -= walked.run_count;
  }

  // The chain stands at `meeting`: takes the segment's runs from there, up
  // to the run limit, walking from the last mark before the limit.
  void TakeRecorded(const std::vector<RunMark>& marks, MarkIterator meeting) {
    // Meeting at 10 runs with 25 left gives a target of 35: of later marks at 20, 30 and 40, the
    // blocks of 20 and 30 are added and 5 runs remain. The meeting mark's own block covers runs
    // before it and is left out.
    const uint64_t target = meeting->runs + runs_left_;
    auto last_taken = std::partition_point(
        meeting + 1, marks.end(),
        [&](const RunMark& mark) { return mark.runs <= target; });
    for (auto mark = meeting + 1; mark != last_taken; ++mark)
      stretch_.statistics.Append(mark->block);
    const RunMark& reached = *(last_taken - 1);
    runs_left_ -= reached.runs - meeting->runs;
    stretch_.end = {reached.packs, reached.seed};
    // The next mark lies past the run limit, so the remaining runs need no pack limit.
    if (runs_left_ > 0 && last_taken != marks.end()) Walk();
  }

  CollectionEngine& engine_;
  const RunShape shape_;
  uint64_t runs_left_;
  ChainStretch stretch_;
};

}  // namespace

ChainStretch FollowChain(CollectionEngine& engine, RunShape shape,
                         std::span<const ChainSegment> segments,
                         ChainPosition at, uint64_t run_limit) {
  ChainFollower follower(engine, shape, at, run_limit);
  for (const ChainSegment& segment : segments) {
    if (follower.done()) break;
    follower.PassThrough(segment);
  }
  return follower.stretch();
}

}  // namespace sammelbilder
