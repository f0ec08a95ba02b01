// The engines of the paths, each made in its own file; engine_paths.cc
// holds the one record per path that names them. A vector path that this
// build or this processor family lacks makes none (nullptr).
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/walk_policy.h"

namespace sammelbilder {

std::unique_ptr<CollectionEngine> MakePortableEngine(uint32_t album_size,
                                                     uint32_t pack_size,
                                                     MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t album_size,
                                                 uint32_t pack_size,
                                                 MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx512Engine(uint32_t album_size,
                                                   uint32_t pack_size,
                                                   MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeWasmSimd128Engine(uint32_t album_size,
                                                        uint32_t pack_size,
                                                        MarkLayout layout);

}  // namespace sammelbilder
