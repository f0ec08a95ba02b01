#include "simulator/engine/chain/chain_follow.h"

#include <algorithm>

namespace sammelbilder {
namespace {

template <typename Runs>
class ChainFollower {
 public:
  using RunMark = BasicRunMark<Runs>;
  using ChainSegment = BasicChainSegment<Runs>;
  using SegmentEntry = BasicSegmentEntry<Runs>;
  using MarkIterator = typename std::vector<RunMark>::const_iterator;

  ChainFollower(CollectionEngine& engine, ChainPosition at, uint64_t run_limit)
      : engine_(engine), runs_left_(run_limit) {
    stretch_.end = at;
  }

  // Follows the chain through `segment`, taking the walk of `entry` (when
  // not null) if the chain enters where that walk began.
  void PassThrough(const ChainSegment& segment, const SegmentEntry* entry) {
    if (entry != nullptr && entry->from.packs == stretch_.end.packs &&
        entry->walk.statistics.run_count < runs_left_) {
      stretch_.statistics.Append(entry->walk.statistics);
      runs_left_ -= entry->walk.statistics.run_count;
      stretch_.end = entry->walk.end;
    }
    const std::vector<RunMark>& marks = segment.marks;
    const MarkIterator meeting = WalkToMeeting(segment);
    if (meeting != marks.end()) TakeRecorded(segment, meeting);
  }

  // Walks until the chain stands on a mark of `segment` (returned), leaves
  // the segment or has made its runs (marks.end() returned).
  MarkIterator WalkToMeeting(const ChainSegment& segment) {
    const std::vector<RunMark>& marks = segment.marks;
    auto next_mark = LowerBound(marks, marks.begin());
    while (runs_left_ > 0 && stretch_.end.packs < segment.last) {
      if (next_mark != marks.end() && next_mark->packs == stretch_.end.packs)
        return next_mark;
      const uint64_t stop = next_mark == marks.end()
                                ? segment.last
                                : std::min(next_mark->packs, segment.last);
      Walk(stop);
      next_mark = LowerBound(marks, next_mark);
    }
    return marks.end();
  }

  bool done() const { return runs_left_ == 0; }
  const BasicChainStretch<Runs>& stretch() const { return stretch_; }

 private:
  // The first mark from `from` on that lies at or beyond the chain's end.
  MarkIterator LowerBound(const std::vector<RunMark>& marks,
                          MarkIterator from) const {
    return std::partition_point(from, marks.end(), [&](const RunMark& mark) {
      return mark.packs < stretch_.end.packs;
    });
  }

  void Walk(uint64_t stop = kNoPackLimit) {
    const Runs walked = WalkFrom<Runs>(engine_, stretch_.end, runs_left_, stop);
    stretch_.statistics.Append(walked);
    runs_left_ -= walked.run_count;
  }

  // The chain stands at `meeting`: takes the segment's runs from there, up
  // to the run limit, walking from the last mark before the limit.
  void TakeRecorded(const ChainSegment& segment, MarkIterator meeting) {
    const std::vector<RunMark>& marks = segment.marks;
    const uint64_t target = meeting->runs + runs_left_;
    auto last_taken = std::partition_point(
        meeting + 1, marks.end(),
        [&](const RunMark& mark) { return mark.runs <= target; });
    stretch_.statistics.Append(RecordedRuns(segment, meeting, last_taken));
    const RunMark& reached = *(last_taken - 1);
    runs_left_ -= reached.runs - meeting->runs;
    stretch_.end = {reached.packs, reached.seed};
    if (runs_left_ > 0 && last_taken != marks.end()) Walk();
  }

  // The runs of the blocks after `meeting` up to `last_taken`: added block
  // by block, or, where runs can be taken out again, the segment's runs
  // without the blocks outside, whichever are fewer. The chain mostly meets
  // a segment's near its start and takes the rest of it, and adding a
  // distribution block by block is the slow part of following the chain.
  static Runs RecordedRuns(const ChainSegment& segment, MarkIterator meeting,
                           MarkIterator last_taken) {
    const std::vector<RunMark>& marks = segment.marks;
    Runs runs;
    if constexpr (requires { runs.Remove(runs); }) {
      if ((meeting - marks.begin()) + (marks.end() - last_taken) <
          last_taken - meeting - 1) {
        for (auto mark = marks.begin() + 1; mark <= meeting; ++mark)
          runs.Append(mark->block);
        for (auto mark = last_taken; mark != marks.end(); ++mark)
          runs.Append(mark->block);
        Runs taken = segment.runs;
        taken.Remove(runs);
        return taken;
      }
    }
    for (auto mark = meeting + 1; mark != last_taken; ++mark)
      runs.Append(mark->block);
    return runs;
  }

  CollectionEngine& engine_;
  uint64_t runs_left_;
  BasicChainStretch<Runs> stretch_;
};

}  // namespace

template <typename Runs>
BasicSegmentEntry<Runs> WalkIntoSegment(CollectionEngine& engine,
                                        const BasicChainSegment<Runs>& segment,
                                        ChainPosition from) {
  ChainFollower<Runs> follower(engine, from, kNoPackLimit);
  follower.WalkToMeeting(segment);
  return {from, follower.stretch()};
}

template <typename Runs>
BasicChainStretch<Runs> FollowChain(
    CollectionEngine& engine, std::span<const BasicChainSegment<Runs>> segments,
    std::span<const BasicSegmentEntry<Runs>> entries, ChainPosition at,
    uint64_t run_limit) {
  ChainFollower<Runs> follower(engine, at, run_limit);
  for (size_t i = 0; i < segments.size() && !follower.done(); ++i)
    follower.PassThrough(segments[i],
                         i < entries.size() ? &entries[i] : nullptr);
  return follower.stretch();
}

template BasicSegmentEntry<PackStatistics> WalkIntoSegment(
    CollectionEngine&, const BasicChainSegment<PackStatistics>&, ChainPosition);
template BasicSegmentEntry<CountedRuns> WalkIntoSegment(
    CollectionEngine&, const BasicChainSegment<CountedRuns>&, ChainPosition);
template BasicChainStretch<PackStatistics> FollowChain(
    CollectionEngine&, std::span<const BasicChainSegment<PackStatistics>>,
    std::span<const BasicSegmentEntry<PackStatistics>>, ChainPosition,
    uint64_t);
template BasicChainStretch<CountedRuns> FollowChain(
    CollectionEngine&, std::span<const BasicChainSegment<CountedRuns>>,
    std::span<const BasicSegmentEntry<CountedRuns>>, ChainPosition, uint64_t);

template BasicSegmentEntry<ModelRuns<PackStatistics>> WalkIntoSegment(
    CollectionEngine&, const BasicChainSegment<ModelRuns<PackStatistics>>&,
    ChainPosition);
template BasicChainStretch<ModelRuns<PackStatistics>> FollowChain(
    CollectionEngine&,
    std::span<const BasicChainSegment<ModelRuns<PackStatistics>>>,
    std::span<const BasicSegmentEntry<ModelRuns<PackStatistics>>>,
    ChainPosition, uint64_t);
template BasicSegmentEntry<ModelRuns<CountedRuns>> WalkIntoSegment(
    CollectionEngine&, const BasicChainSegment<ModelRuns<CountedRuns>>&,
    ChainPosition);
template BasicChainStretch<ModelRuns<CountedRuns>> FollowChain(
    CollectionEngine&,
    std::span<const BasicChainSegment<ModelRuns<CountedRuns>>>,
    std::span<const BasicSegmentEntry<ModelRuns<CountedRuns>>>, ChainPosition,
    uint64_t);

}  // namespace sammelbilder
