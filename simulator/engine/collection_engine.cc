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
  return album_size <= (uint32_t{1} << 18) ? MarkLayout::kBytes
                                           : MarkLayout::kBits;
}

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       EnginePath path,
                                                       MarkLayout layout) {
  if (path == EnginePath::kAvx2)
    return Avx2Available() ? MakeAvx2Engine(album_size, layout) : nullptr;
  return MakePortableEngine(album_size, layout);
}

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size) {
  return MakeCollectionEngine(
      album_size, Avx2Available() ? EnginePath::kAvx2 : EnginePath::kPortable,
      PreferredMarkLayout(album_size));
}

}  // namespace sammelbilder
