// The one entry point for the runs of every program: the runs of a request,
// made by whichever way the run plan (run_plan.h) chooses for the input,
// always exactly the runs of one sequential walk of the stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"

namespace sammelbilder {

// Makes an engine for an album of at least two pictures and packs of at
// least one draw, on any thread; may throw std::bad_alloc.
using EngineFactory = std::function<std::unique_ptr<CollectionEngine>(
    uint32_t album_size, uint32_t pack_size)>;

struct RunRequest {
  uint32_t album_size = 0;
  // At least 1 where the album has pictures; an empty album's runs draw
  // nothing, whatever the pack.
  uint32_t pack_size = 0;
  uint64_t run_count = 0;
  // Pictures 0 .. present-1 are there when each run starts; at most
  // album_size (then every run takes no pack).
  uint32_t present = 0;
  // The collection beyond the plain album (model/collection_model.h): packs
  // without doubles (pack_size at most album_size then), collectors from 1
  // to 65535 who need every picture that often, and a run that ends once at
  // most order_rest pictures are missing, which are ordered. A run that
  // starts with at most order_rest missing takes no pack.
  bool without_doubles = false;
  uint32_t collectors = 1;
  uint32_t order_rest = 0;
  // The state before the first draw when set, instead of where `random`
  // stands.
  std::optional<uint32_t> start_seed;
  unsigned thread_count = 1;
  // Counts the runs settled as they are, for a progress line; none when
  // null.
  std::atomic<uint64_t>* runs_done = nullptr;
  // Adds the pictures ordered at the end of every run; none when null.
  uint64_t* pictures_ordered = nullptr;
  // The program's own engine (the path SAMMELBILDER_ENGINE or the processor
  // chooses) when empty; for the plain collection only, the others have
  // their one walk.
  EngineFactory make_engine;
  // The path whose instructions a model's walk takes: the chosen one when
  // empty.
  std::optional<EnginePath> model_path;
};

// Makes the request's runs from where `random` stands and leaves it after
// the last draw of the last pack. `Tally` is PackStatistics, or
// CountedRuns for every pack count. Throws std::bad_alloc when memory is
// refused.
template <typename Tally>
Tally SimulateRuns(const RunRequest& request, RandomSource& random);

}  // namespace sammelbilder
