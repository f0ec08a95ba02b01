#include "simulator/engine/paths/engine_paths.h"

#include <cstdlib>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "simulator/engine/paths/path_makers.h"

namespace sammelbilder {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The leading-zero count is asked of the processor itself: not every
// compiler can name it to __builtin_cpu_supports.
bool ProcessorHasLeadingZeroCount() {
  constexpr unsigned kLeadingZeroCount = 1u << 5;  // leaf 0x80000001, ECX
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 &&
         (ecx & kLeadingZeroCount) != 0;
}
bool ProcessorHasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
         ProcessorHasLeadingZeroCount();
}
bool ProcessorHasAvx512() {
  return __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw");
}
#else
bool ProcessorHasAvx2() { return false; }
bool ProcessorHasAvx512() { return false; }
#endif

bool Always() { return true; }

// A WebAssembly build with SIMD128 runs only where the browser has it.
bool HasWasmSimd128() {
#if defined(__wasm_simd128__)
  return true;
#else
  return false;
#endif
}

constexpr EnginePathRecord kPaths[] = {
    {EnginePath::kWasmSimd128, "simd128", "simd128", HasWasmSimd128,
     MakeWasmSimd128Engine},
    {EnginePath::kAvx512, "avx512", "avx512f,avx512bw", ProcessorHasAvx512,
     MakeAvx512Engine},
    {EnginePath::kAvx2, "avx2", "avx2,bmi,bmi2,lzcnt,popcnt", ProcessorHasAvx2,
     MakeAvx2Engine},
    {EnginePath::kPortable, "portable", "", Always, MakePortableEngine},
};

const EnginePathRecord& RecordOf(EnginePath path) {
  for (const EnginePathRecord& record : kPaths)
    if (record.path == path) return record;
  return kPaths[std::size(kPaths) - 1];
}

}  // namespace

std::span<const EnginePathRecord> EnginePaths() { return kPaths; }

bool PathAvailable(EnginePath path) { return RecordOf(path).available(); }

EnginePath WidestAvailablePath() {
  for (const EnginePathRecord& record : kPaths)
    if (record.available()) return record.path;
  return EnginePath::kPortable;
}

EnginePath PathNamed(std::optional<std::string_view> name) {
  if (name.has_value())
    for (const EnginePathRecord& record : kPaths)
      if (record.name == *name && record.available()) return record.path;
  return WidestAvailablePath();
}

EnginePath ChosenPath() {
  static const EnginePath chosen = [] {
    const char* name = std::getenv("SAMMELBILDER_ENGINE");
    return PathNamed(name == nullptr ? std::nullopt
                                     : std::optional<std::string_view>(name));
  }();
  return chosen;
}

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       uint32_t pack_size,
                                                       EnginePath path,
                                                       MarkLayout layout) {
  const EnginePathRecord& record = RecordOf(path);
  if (!record.available()) return nullptr;
  return record.make(album_size, pack_size, layout);
}

std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       uint32_t pack_size) {
  return MakeCollectionEngine(album_size, pack_size, ChosenPath(),
                              ChooseMarkLayout(album_size));
}

}  // namespace sammelbilder
