// The runs of a collection model other than the program's plain one
// (packs without doubles, several collectors, the last pictures ordered):
// besides its packs, each run is kept with the pictures ordered at its end
// and with its length in the steps by which a chain of runs measures the
// stream (packs of fixed draws, or single draws where a pack's draws vary),
// since there the two no longer agree.
#pragma once

#include <cstdint>

#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"

namespace sammelbilder {

// One run of a model.
struct ModelRun {
  int64_t steps;     // its length in the stream, in steps
  int64_t packs;     // its result
  uint32_t ordered;  // pictures missing at its end, then ordered
};

// The PackStatistics part counts steps, so that a chain of runs walks and
// cuts the stream by it as it does for plain runs by packs; `results` keeps
// the runs' packs. `Results` is PackStatistics, or CountedRuns for every
// pack count.
template <typename Results>
struct ModelRuns : PackStatistics {
  Results results;
  uint64_t pictures_ordered = 0;

  void AddRun(const ModelRun& run) {
    PackStatistics::AddRun(run.steps);
    results.AddRun(run.packs);
    pictures_ordered += run.ordered;
  }

  void Append(const ModelRuns& later) {
    PackStatistics::Append(later);
    results.Append(later.results);
    pictures_ordered += later.pictures_ordered;
  }

  void Settle() {
    if constexpr (requires { results.Settle(); }) results.Settle();
  }

  // Takes out the runs of `part`, which are among these; both settled. The
  // smallest and largest steps are no longer known then, and never asked.
  void Remove(const ModelRuns& part) requires requires(Results r) {
    r.Remove(r);
  }
  {
    total_packs -= part.total_packs;
    run_count -= part.run_count;
    results.Remove(part.results);
    pictures_ordered -= part.pictures_ordered;
  }

  friend ModelRuns Repeated(const ModelRuns& cycle, uint64_t count) {
    ModelRuns repeated;
    static_cast<PackStatistics&>(repeated) =
        Repeated(static_cast<const PackStatistics&>(cycle), count);
    repeated.results = Repeated(cycle.results, count);
    repeated.pictures_ordered = cycle.pictures_ordered * count;
    return repeated;
  }
};

}  // namespace sammelbilder
