// The ways the collection engine can be built, one record per path, widest
// first. The program takes the widest path the processor can run, unless
// the environment variable SAMMELBILDER_ENGINE names another one it can run
// (`portable`, `avx2`, `avx512`, `simd128`); every path gives the same results,
// so the choice changes the speed alone. Tests build each path explicitly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/stream/period_stream.h"

namespace sammelbilder {

enum class EnginePath {
  kPortable,     // plain C++, one draw at a time
  kAvx2,         // eight draws per instruction
  kAvx512,       // sixteen draws per instruction
  kWasmSimd128,  // WebAssembly's SIMD128: four draws per instruction
};

struct EnginePathRecord {
  EnginePath path;
  std::string_view name;               // as SAMMELBILDER_ENGINE names it
  std::string_view required_features;  // of the processor, as the compiler
                                       // names them; empty for none
  bool compiled;                       // whether this build has the path
  // Throws std::bad_alloc when the marks cannot be allocated.
  std::unique_ptr<CollectionEngine> (*make)(uint32_t album_size,
                                            uint32_t pack_size,
                                            MarkLayout layout);
  // The pictures of the coverage sweep and the model walk, in the path's
  // instructions.
  PictureFill fill_pictures;
  // The model walk's pictures drawn again within a few draws.
  NearRepeatFinder find_near_repeats;

  // Whether this build has the path and the processor can run it.
  bool available() const;
};

std::span<const EnginePathRecord> EnginePaths();

bool PathAvailable(EnginePath path);

// The widest path this processor can take.
EnginePath WidestAvailablePath();

// The path named `name` when there is one and it is available, else the
// widest available one.
EnginePath PathNamed(std::optional<std::string_view> name);

// The path the program takes: PathNamed(SAMMELBILDER_ENGINE), read once.
EnginePath ChosenPath();

// The path's fill of pictures; the portable one for a path the processor
// cannot take.
PictureFill PictureFillOf(EnginePath path);

// The path's look for pictures drawn again within a few draws; the portable
// one for a path the processor cannot take.
NearRepeatFinder NearRepeatFinderOf(EnginePath path);

// An engine for the album and pack, taking the given path; nullptr for a
// path the processor cannot take. Throws std::bad_alloc when the marks
// cannot be allocated. Requires album_size >= 2 and pack_size >= 1.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       uint32_t pack_size,
                                                       EnginePath path,
                                                       MarkLayout layout);

// The program's engine: the chosen path, with the marks the album wants.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       uint32_t pack_size);

}  // namespace sammelbilder
