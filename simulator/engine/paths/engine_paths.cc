/*
 * Keeps one table of engine paths and picks from it the engine, picture fill or near-repeat search
 * to use. A request by enum value goes through RecordOf, a request by name through PathNamed, and
 * both ask available() whether the build and the processor allow the path. The default engine
 * takes its path from ChosenPath, which settles the choice once per process, so a later change of
 * the environment variable has no effect.
 */
#include "simulator/engine/paths/engine_paths.h"

#include <cstdlib>
#include <string_view>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include "simulator/engine/paths/path_makers.h"

namespace sammelbilder {
namespace {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
constexpr bool kHasX86Vectors = true;

// The leading-zero count is asked of the processor itself: not every
// compiler can name it to __builtin_cpu_supports.
bool ProcessorHasLeadingZeroCount() {
  constexpr unsigned kLeadingZeroCount = 1u << 5;  // leaf 0x80000001, ECX
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid returns 0 when the processor lacks the leaf, so ecx is tested only after it has
  // been filled.
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 &&
         (ecx & kLeadingZeroCount) != 0;
}

// Whether the processor has the feature of this name; false for a name
// not known here.
bool ProcessorHasFeature(std::string_view name) {
  // The builtin accepts only a string literal, hence one line per name. A feature added to a
  // path's list needs its line here too, or that path becomes unavailable everywhere.
  if (name == "avx2") return __builtin_cpu_supports("avx2");
  if (name == "bmi") return __builtin_cpu_supports("bmi");
  if (name == "bmi2") return __builtin_cpu_supports("bmi2");
  if (name == "popcnt") return __builtin_cpu_supports("popcnt");
  if (name == "lzcnt") return ProcessorHasLeadingZeroCount();
  if (name == "avx512f") return __builtin_cpu_supports("avx512f");
  if (name == "avx512bw") return __builtin_cpu_supports("avx512bw");
  if (name == "avx512vl") return __builtin_cpu_supports("avx512vl");
  if (name == "avx512dq") return __builtin_cpu_supports("avx512dq");
  return false;
}
#else
constexpr bool kHasX86Vectors = false;
bool ProcessorHasFeature(std::string_view) { return false; }
#endif

// A WebAssembly build with SIMD128 runs only where the browser has it, so
// its record needs no feature of its own.
#if defined(__wasm_simd128__)
constexpr bool kHasWasmVectors = true;
#else
constexpr bool kHasWasmVectors = false;
#endif

// The order carries meaning: WidestAvailablePath takes the first available record, and RecordOf
// falls back on the last, so a new path goes in by width and portable stays at the end.
constexpr EnginePathRecord kPaths[] = {
    {EnginePath::kWasmSimd128, "simd128", "", kHasWasmVectors,
     MakeWasmSimd128Engine, FillWasmSimd128Pictures,
     FindWasmSimd128NearRepeats},
    {EnginePath::kAvx512, "avx512", SAMMELBILDER_AVX512_FEATURES,
     kHasX86Vectors, MakeAvx512Engine, FillAvx512Pictures,
     FindAvx512NearRepeats},
    {EnginePath::kAvx2, "avx2", SAMMELBILDER_AVX2_FEATURES, kHasX86Vectors,
     MakeAvx2Engine, FillAvx2Pictures, FindAvx2NearRepeats},
    {EnginePath::kPortable, "portable", "", true, MakePortableEngine,
     FillPortablePictures, FindPortableNearRepeats},
};

const EnginePathRecord& RecordOf(EnginePath path) {
  for (const EnginePathRecord& record : kPaths)
    if (record.path == path) return record;
  return kPaths[std::size(kPaths) - 1];
}

}  // namespace

// Walks the comma-separated list without copying it. For "avx2,bmi", start 0 and end 4 give
// "avx2", then start 5 and end 8 give "bmi", and start 9 ends the loop. An empty list asks for
// nothing, so `compiled` alone decides.
bool EnginePathRecord::available() const {
  if (!compiled) return false;
  for (size_t start = 0; start < required_features.size();) {
    size_t end = required_features.find(',', start);
    if (end == std::string_view::npos) end = required_features.size();
    if (!ProcessorHasFeature(required_features.substr(start, end - start)))
      return false;
    start = end + 1;
  }
  return true;
}

std::span<const EnginePathRecord> EnginePaths() { return kPaths; }

bool PathAvailable(EnginePath path) { return RecordOf(path).available(); }

EnginePath WidestAvailablePath() {
  for (const EnginePathRecord& record : kPaths)
    if (record.available()) return record.path;
  // The portable record is compiled in and requires no feature, so the loop has already returned
  // by then.
  return EnginePath::kPortable;
}

EnginePath PathNamed(std::optional<std::string_view> name) {
  if (name.has_value())
    for (const EnginePathRecord& record : kPaths)
      if (record.name == *name && record.available()) return record.path;
  return WidestAvailablePath();
}

EnginePath ChosenPath() {
  // A function-local static is initialized once even when several threads arrive together, and
  // they all get the same path.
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
  // Checked before the maker is called. Unlike the two getters below, which fall back on the
  // portable function, this reports an unavailable path to the caller.
  if (!record.available()) return nullptr;
  return record.make(album_size, pack_size, layout);
}

PictureFill PictureFillOf(EnginePath path) {
  const EnginePathRecord& record = RecordOf(path);
  return record.available() ? record.fill_pictures : FillPortablePictures;
}

NearRepeatFinder NearRepeatFinderOf(EnginePath path) {
  const EnginePathRecord& record = RecordOf(path);
  return record.available() ? record.find_near_repeats
                            : FindPortableNearRepeats;
}

// ChosenPath yields only available paths, so the availability check in the other overload passes
// here.
std::unique_ptr<CollectionEngine> MakeCollectionEngine(uint32_t album_size,
                                                       uint32_t pack_size) {
  return MakeCollectionEngine(album_size, pack_size, ChosenPath(),
                              ChooseMarkLayout(album_size));
}

}  // namespace sammelbilder
