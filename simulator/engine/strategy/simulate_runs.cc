#include "simulator/engine/strategy/simulate_runs.h"

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "simulator/engine/chain/run_chain.h"
#include "simulator/engine/model/collection_model.h"
#include "simulator/engine/model/model_walk_engine.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/engine/strategy/picture_range_runs.h"
#include "simulator/engine/strategy/run_plan.h"
#include "simulator/engine/strategy/runs_in_pieces.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/engine/sweep/coverage_runs.h"

namespace sammelbilder {
namespace {

// `run_count` runs of `packs` packs each.
template <typename Tally>
Tally SameRuns(uint64_t run_count, int64_t packs) {
  Tally runs;
  runs.min_packs = runs.max_packs = packs;
  runs.total_packs = packs * static_cast<int64_t>(run_count);
  runs.run_count = run_count;
  if constexpr (std::is_same_v<Tally, CountedRuns>)
    runs.distribution.Add(packs, run_count);
  return runs;
}

// Runs that need no draws to settle: an empty album is complete after its
// first, empty, pack and an album of one picture after its first draw, so
// every run takes one pack and only the state moves on, by its draws; an
// album with every picture there takes none.
template <typename Tally>
bool SettleWithoutDraws(const RunRequest& request, RandomSource& random,
                        Tally& runs) {
  int64_t packs = 1;
  uint64_t draws_per_run = 0;
  if (request.present == request.album_size && request.album_size > 0)
    packs = 0;
  else if (request.album_size == 1)
    draws_per_run = request.pack_size;
  else if (request.album_size != 0)
    return false;
  random.set_seed(JumpAhead(random.seed(), request.run_count * draws_per_run));
  runs = SameRuns<Tally>(request.run_count, packs);
  if (request.runs_done != nullptr) *request.runs_done += request.run_count;
  return true;
}

// The engines of one simulation, each made for the request's album and
// pack with its pictures there beforehand, or the walks of its model.
class Engines {
 public:
  Engines(const RunRequest& request, const CollectionModel& model)
      : request_(request), model_(model) {}

  std::unique_ptr<CollectionEngine> Make() const {
    if (!model_.plain())
      return std::make_unique<ModelWalkEngine>(
          model_, request_.model_path.value_or(ChosenPath()));
    std::unique_ptr<CollectionEngine> engine =
        request_.make_engine
            ? request_.make_engine(request_.album_size, request_.pack_size)
            : MakeCollectionEngine(request_.album_size, request_.pack_size);
    if (engine) engine->StartWithPresent(request_.present);
    return engine;
  }

  // The first engine made, kept for the next one asked for: a simulation
  // that finds the chain does not pay makes its runs on it.
  CollectionEngine& First() {
    if (!first_) first_ = Make();
    return *first_;
  }

  // Makes engines for the chain's threads, handing out the first one made
  // before any other.
  EngineMaker Maker() {
    return [this]() -> std::unique_ptr<CollectionEngine> {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first_) return std::move(first_);
      }
      return Make();
    };
  }

 private:
  const RunRequest& request_;
  const CollectionModel& model_;
  std::mutex mutex_;
  std::unique_ptr<CollectionEngine> first_;
};

// Whether `Runs` are the plain runs, which every strategy makes; a model's
// runs (ModelRuns) are walked, on one thread or by the chain.
template <typename Runs>
constexpr bool kPlainRuns =
    std::is_same_v<Runs, PackStatistics> || std::is_same_v<Runs, CountedRuns>;

// The runs of the request, by the strategy of the run plan.
template <typename Runs>
Runs MakeDrawnRuns(const RunRequest& request, const CollectionModel& model,
                   RandomSource& random) {
  Engines engines(request, model);
  // The engine is had before the runs, so that an album too large for the
  // memory is refused before any work.
  engines.First();
  switch (ChooseRunStrategy(model, request.run_count, request.thread_count)) {
    case RunStrategy::kPictureRanges:
      if constexpr (kPlainRuns<Runs>)
        return WalkRunsByPictureRanges<Runs>(engines.First(), request.run_count,
                                             random, request.thread_count,
                                             request.runs_done);
      break;
    case RunStrategy::kCoverageSweep:
      if constexpr (kPlainRuns<Runs>)
        if (auto swept = MakeRunsByCoverage<Runs>(
                {request.album_size, request.pack_size, request.run_count,
                 request.present},
                random, request.thread_count, request.runs_done))
          return *swept;
      // Too many gaps to keep: the chain makes the runs.
      [[fallthrough]];
    case RunStrategy::kRunChain:
      return WalkRunChain<Runs>(engines.Maker(), request.run_count, random,
                                request.thread_count, request.runs_done);
    case RunStrategy::kOneThread:
      break;
  }
  return MakeRunsInPieces<Runs>(engines.First(), random, request.run_count,
                                request.runs_done);
}

CollectionModel ModelOf(const RunRequest& request) {
  return {request.album_size, request.pack_size,       request.present,
          request.collectors, request.without_doubles, request.order_rest};
}

// The runs of a model beyond the plain album, by its one walk. Runs that
// start with at most order_rest pictures missing take no pack and no draw,
// and the empty album's one empty pack, as for plain runs.
template <typename Tally>
Tally MakeModelRuns(const RunRequest& request, const CollectionModel& model,
                    RandomSource& random) {
  const uint64_t missing = model.missing_at_start();
  ModelRuns<Tally> runs;
  if (model.album_size == 0 || missing <= model.order_rest) {
    runs.results =
        SameRuns<Tally>(request.run_count, model.album_size == 0 ? 1 : 0);
    runs.pictures_ordered = missing * request.run_count;
    if (request.runs_done != nullptr) *request.runs_done += request.run_count;
  } else {
    runs = MakeDrawnRuns<ModelRuns<Tally>>(request, model, random);
  }
  runs.Settle();
  if (request.pictures_ordered != nullptr)
    *request.pictures_ordered += runs.pictures_ordered;
  return runs.results;
}

}  // namespace

template <typename Tally>
Tally SimulateRuns(const RunRequest& request, RandomSource& random) {
  if (request.start_seed) random.set_seed(*request.start_seed);
  Tally runs;
  if (request.run_count == 0) return runs;
  const CollectionModel model = ModelOf(request);
  if (!model.plain()) return MakeModelRuns<Tally>(request, model, random);
  if (SettleWithoutDraws(request, random, runs)) return runs;
  return MakeDrawnRuns<Tally>(request, model, random);
}

template PackStatistics SimulateRuns(const RunRequest&, RandomSource&);
template CountedRuns SimulateRuns(const RunRequest&, RandomSource&);

}  // namespace sammelbilder
