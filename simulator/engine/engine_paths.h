// The ways the collection engine can be built. The program takes the fastest
// one the processor supports (MakeCollectionEngine); tests build each one
// explicitly to check that they all give the same results.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/collection_engine.h"

namespace sammelbilder {

enum class EnginePath {
  kPortable,  // plain C++, one draw at a time
  kAvx2,      // eight draws per instruction; needs Avx2Available()
  kAvx512,    // sixteen draws per instruction; needs Avx512Available()
};

enum class MarkLayout { kBytes, kBits };

// Whether this build has the AVX2 path and the processor can run it.
bool Avx2Available();
bool Avx512Available();

// Whether this processor can take `path`.
bool PathAvailable(EnginePath path);

// The widest path this processor can take.
EnginePath FastestPath();

// The layout that is fastest for an album of `album_size` pictures.
MarkLayout PreferredMarkLayout(uint32_t album_size);

// An engine for albums of up to `album_size` pictures, taking the given path;
// nullptr for a vector path the processor cannot take. Throws std::bad_alloc
// when the marks cannot be allocated.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       EnginePath path,
                                                       MarkLayout layout);

// The paths, each in its own file.
std::unique_ptr<CollectionEngine> MakePortableEngine(uint32_t album_size,
                                                     MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t album_size,
                                                 MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx512Engine(uint32_t album_size,
                                                   MarkLayout layout);

}  // namespace sammelbilder
