#include "simulator/engine/strategy/simulate_runs.h"

#include <memory>
#include <mutex>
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
// pack with its pictures there beforehand.
class Engines {
 public:
  explicit Engines(const RunRequest& request) : request_(request) {}

  std::unique_ptr<CollectionEngine> Make() const {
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
  std::mutex mutex_;
  std::unique_ptr<CollectionEngine> first_;
};

template <typename Tally>
Tally MakeDrawnRuns(const RunRequest& request, RandomSource& random) {
  Engines engines(request);
  // The engine is had before the runs, so that an album too large for the
  // memory is refused before any work.
  engines.First();
  switch (ChooseRunStrategy(request.album_size, request.pack_size,
                            request.run_count, request.thread_count)) {
    case RunStrategy::kPictureRanges:
      return WalkRunsByPictureRanges<Tally>(engines.First(), request.run_count,
                                            random, request.thread_count,
                                            request.runs_done);
    case RunStrategy::kCoverageSweep:
      if (auto swept = MakeRunsByCoverage<Tally>(
              {request.album_size, request.pack_size, request.run_count,
               request.present},
              random, request.thread_count, request.runs_done))
        return *swept;
      // Too many gaps to keep: the chain makes the runs.
      [[fallthrough]];
    case RunStrategy::kRunChain:
      return WalkRunChain<Tally>(engines.Maker(), request.run_count, random,
                                 request.thread_count, request.runs_done);
    case RunStrategy::kOneThread:
      break;
  }
  return MakeRunsInPieces<Tally>(engines.First(), random, request.run_count,
                                 request.runs_done);
}

// Fewer runs than this of a model are walked on one thread: the chain's
// rounds would cost more than they save.
constexpr uint64_t kFewestModelRunsForChain = 64;

CollectionModel ModelOf(const RunRequest& request) {
  return {request.album_size, request.pack_size,       request.present,
          request.collectors, request.without_doubles, request.order_rest};
}

// The runs of a model beyond the plain album, by its one walk, on every
// thread through the chain of runs, whose steps are the model's. Runs that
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
  } else if (request.thread_count > 1 &&
             request.run_count >= kFewestModelRunsForChain) {
    runs = WalkRunChain<ModelRuns<Tally>>(
        [&model] { return std::make_unique<ModelWalkEngine>(model); },
        request.run_count, random, request.thread_count, request.runs_done);
  } else {
    ModelWalkEngine engine(model);
    runs = MakeRunsInPieces<ModelRuns<Tally>>(engine, random, request.run_count,
                                              request.runs_done);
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
  if (const CollectionModel model = ModelOf(request); !model.plain())
    return MakeModelRuns<Tally>(request, model, random);
  if (SettleWithoutDraws(request, random, runs)) return runs;
  return MakeDrawnRuns<Tally>(request, random);
}

template PackStatistics SimulateRuns(const RunRequest&, RandomSource&);
template CountedRuns SimulateRuns(const RunRequest&, RandomSource&);

}  // namespace sammelbilder
