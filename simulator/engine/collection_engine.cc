/*
 * Chooses the engine for an album from what the processor supports and from the album's size.
 * Every creation passes through PathAvailable, so a vector engine is made only where its
 * instructions can run.
 */
#include "simulator/engine/collection_engine.h"

#include "simulator/engine/engine_paths.h"

namespace sammelbilder {

bool Avx2Available() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Up to here a byte per picture stays in the second-level cache, and plain
// byte stores beat the read-modify-write of bits.
MarkLayout PreferredMarkLayout(uint32_t album_size) {
  // At the limit, 262144 pictures take 256 KiB as bytes but 32 KiB as bits.
  return album_size <= (uint32_t{1} << 18) ? MarkLayout::kBytes
                                           : MarkLayout::kBits;
}

bool PathAvailable(EnginePath path) {
  switch (path) {
    case EnginePath::kAvx512:
      return Avx512Available();
    case EnginePath::kAvx2:
      return Avx2Available();
    case EnginePath::kPortable:
      break;
  }
  return true;
}

// Tries the widest vectors first; the portable path needs no check and always remains.
EnginePath FastestPath() {
  if (Avx512Available()) return EnginePath::kAvx512;
  if (Avx2Available()) return EnginePath::kAvx2;
  return EnginePath::kPortable;
}

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       EnginePath path,
                                                       MarkLayout layout) {
  // Callers that name a path themselves must be ready for null.
  if (!PathAvailable(path)) return nullptr;
  switch (path) {
    case EnginePath::kAvx512:
      return MakeAvx512Engine(album_size, layout);
    case EnginePath::kAvx2:
      return MakeAvx2Engine(album_size, layout);
    case EnginePath::kPortable:
      break;
  }
  return MakePortableEngine(album_size, layout);
}

// FastestPath returns only available paths, so the availability check cannot turn this call down.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size) {
  return MakeCollectionEngine(album_size, FastestPath(),
                              PreferredMarkLayout(album_size));
}

}  // namespace sammelbilder
