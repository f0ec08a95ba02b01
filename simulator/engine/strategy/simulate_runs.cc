#include "simulator/engine/strategy/simulate_runs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "simulator/engine/sweep/coverage_runs.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/one_pack_runs.h"
#include "simulator/engine/strategy/picture_range_runs.h"
#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/kernel/run_end.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/strategy/runs_in_pieces.h"

namespace sammelbilder {
namespace {

// An engine for runs that start with the album's first pictures there: a
// run ends with the pack that completes the range of the missing ones.
class MissingPicturesEngine final : public CollectionEngine {
 public:
  MissingPicturesEngine(std::unique_ptr<CollectionEngine> whole,
                        uint32_t present)
      : CollectionEngine(whole->album_size(), whole->pack_size()),
        whole_(std::move(whole)),
        missing_{present, whole_->album_size()} {}

  void MakeRuns(RunTally& tally) override { MakeRunsOf(tally); }
  void MakeCountedRuns(CountedRunsTally& tally) override {
    MakeRunsOf(tally);
  }
  uint64_t DrawsToCompleteRange(uint32_t seed, PictureRange range) override {
    return whole_->DrawsToCompleteRange(seed, range);
  }

 private:
  template <typename Tally>
  void MakeRunsOf(Tally& tally) {
    RunEnd end;
    do {
      const uint32_t seed = tally.seed();
      end = EndOfRun(seed, whole_->DrawsToCompleteRange(seed, missing_),
                     pack_size());
    } while (tally.Take(end.packs, end.seed_after));
  }

  std::unique_ptr<CollectionEngine> whole_;
  const PictureRange missing_;
};

std::unique_ptr<CollectionEngine> MakeEngine(
    const DistributedSimulation& simulation) {
  auto engine =
      simulation.path.has_value()
          ? MakeCollectionEngine(simulation.album_size, simulation.pack_size,
                                 *simulation.path,
                                 ChooseMarkLayout(simulation.album_size))
          : MakeCollectionEngine(simulation.album_size, simulation.pack_size);
  if (simulation.present == 0) return engine;
  return std::make_unique<MissingPicturesEngine>(std::move(engine),
                                                 simulation.present);
}

}  // namespace

CountedRuns SimulateDistributed(const DistributedSimulation& simulation,
                                    RandomSource& random,
                                    std::atomic<uint64_t>* runs_done) {
  if (simulation.album_size == 1) {
    CountedRuns runs;
    static_cast<PackStatistics&>(runs) =
        OnePackRuns(simulation.run_count, simulation.pack_size, random);
    runs.distribution.Add(1, simulation.run_count);
    if (runs_done != nullptr) *runs_done += simulation.run_count;
    return runs;
  }
  std::unique_ptr<CollectionEngine> engine = MakeEngine(simulation);
  switch (ChooseRunStrategy(simulation.album_size, simulation.pack_size,
                            simulation.run_count, simulation.thread_count)) {
    case RunStrategy::kPictureRanges:
      return WalkRunsByPictureRanges<CountedRuns>(
          *engine, simulation.run_count, random, simulation.thread_count,
          runs_done, simulation.present);
    case RunStrategy::kCoverageSweep:
      if (auto swept = MakeRunsByCoverage<CountedRuns>(
              {simulation.album_size, simulation.pack_size,
               simulation.run_count, simulation.present},
              random, simulation.thread_count, runs_done))
        return *swept;
      // Too many gaps to keep: the chain makes the runs.
      [[fallthrough]];
    case RunStrategy::kRunChain:
      return WalkRunChain<CountedRuns>(
          [&] { return engine ? std::move(engine) : MakeEngine(simulation); },
          simulation.run_count, random, simulation.thread_count, runs_done);
    case RunStrategy::kOneThread:
      break;
  }
  return MakeRunsInPieces<CountedRuns>(*engine, random,
                                           simulation.run_count, runs_done);
}

}  // namespace sammelbilder
