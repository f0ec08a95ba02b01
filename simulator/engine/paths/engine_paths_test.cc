/*
 * Checks the path table's order, the choice by name, and that engines and picture fills agree with
 * plain reference computations. Expectations that depend on the processor are worked out from
 * PathAvailable, so the tests hold on any machine, but a vector path's fill is exercised only
 * where that path is available.
 */
#include "simulator/engine/paths/engine_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

TEST(EnginePathsTest, WidestFirstAndPortableAlwaysThere) {
  const auto paths = EnginePaths();
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[0].name, "simd128");  // only in a WebAssembly build
  EXPECT_EQ(paths[1].name, "avx512");
  EXPECT_EQ(paths[2].name, "avx2");
  EXPECT_EQ(paths[3].name, "portable");
  EXPECT_TRUE(PathAvailable(EnginePath::kPortable));
  for (const EnginePathRecord& record : paths)
    if (record.available()) {
      EXPECT_EQ(WidestAvailablePath(), record.path);
      // Only the first available record must be the widest; later ones may be available too.
      break;
    }
}

// A name the processor cannot take, or no path's name at all, is passed
// over for the widest path there is.
TEST(EnginePathsTest, NamedPathWhenAvailableElseTheWidest) {
  const EnginePath widest = WidestAvailablePath();
  // The match is exact, so a different case or a trailing space counts as an unknown name. A known
  // name expects its own path only where that path is available.
  const struct {
    std::optional<std::string_view> name;
    EnginePath path;
  } cases[] = {
      {std::nullopt, widest},
      {"portable", EnginePath::kPortable},
      {"avx2", PathAvailable(EnginePath::kAvx2) ? EnginePath::kAvx2 : widest},
      {"avx512",
       PathAvailable(EnginePath::kAvx512) ? EnginePath::kAvx512 : widest},
      {"simd128", PathAvailable(EnginePath::kWasmSimd128)
                      ? EnginePath::kWasmSimd128
                      : widest},
      {"", widest},
      {"AVX2", widest},
      {"sse", widest},
      {"portable ", widest},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathNamed(c.name), c.path) << (c.name ? *c.name : "(none)");
}

TEST(EnginePathsTest, UnavailablePathMakesNoEngine) {
  for (const EnginePathRecord& record : EnginePaths()) {
    // No build has both the WebAssembly and the x86 paths, so at least one record takes the
    // nullptr side, while portable takes the other.
    auto engine = MakeCollectionEngine(640, 5, record.path, MarkLayout::kBytes);
    EXPECT_EQ(engine != nullptr, record.available()) << record.name;
  }
}

TEST(EnginePathsTest, ProgramEngineMatchesReference) {
  RandomSource random, reference_random;
  random.set_seed(987654321);
  reference_random.set_seed(987654321);
  EXPECT_EQ(MakeCollectionEngine(777, 4)->Simulate(random, 20),
            ReferenceSimulate(reference_random, 777, 4, 20));
  // Equal results are not enough: the engine must also leave the random source at the same seed as
  // the draw-by-draw reference, or the next simulation from it would differ.
  EXPECT_EQ(random.seed(), reference_random.seed());
}

// Every path's fill of pictures gives the pictures of the stream's draws,
// for albums small and large, the largest included.
TEST(EnginePathsTest, EveryFillGivesTheStreamsPictures) {
  // Several grains long, so that a fill must also carry its states on correctly from one group of
  // draws to the next.
  constexpr uint32_t kCount = 4 * kPictureFillGrain;
  for (const EnginePathRecord& record : EnginePaths()) {
    if (!record.available()) continue;
    for (uint32_t album : {1u, 2u, 640u, 1000001u, 4294967295u}) {
      for (uint32_t seed : {0u, 12345u, 4294967295u}) {
        alignas(64) uint32_t pictures[kCount];
        record.fill_pictures(seed, album, pictures, kCount);
        uint32_t state = seed;
        for (uint32_t i = 0; i < kCount; ++i) {
          // The state moves on before it is scaled: picture 0 belongs to the first state after the
          // seed, not to the seed itself.
          state = NextRandomSeed(state);
          ASSERT_EQ(pictures[i], ScaleSeed(state, album))
              << record.name << ", album " << album << ", seed " << seed
              << ", draw " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sammelbilder
