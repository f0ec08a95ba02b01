/*
 * Runs whole simulations on a fake platform and compares the report text and the final random
 * state with those of a sequential reference engine. One helper performs a run for a given thread
 * count, the other builds the expected text from the reference's statistics. The last test swaps
 * in an engine factory that throws, and checks the exception and the empty output.
 */
#include "simulator/collection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "console/errors.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/report.h"
#include "tests/fake_platform.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

struct Outcome {
  std::string report;
  uint32_t seed_after;
};

// The random source is new for each call and default-constructed like the reference's, so both
// walks begin at the same state.
Outcome Simulate(int32_t album_size, int32_t pack_size, int32_t run_count,
                 unsigned thread_count) {
  FakePlatform platform;
  Console console(platform);
  RandomSource random;
  SimulationSetup setup;
  setup.thread_count = thread_count;
  setup.progress_platform = &platform;
  SimulateCollection(console, random, album_size, pack_size, run_count, setup);
  // Text still held by the console would be missing from Written() below.
  console.WritePendingOutput();
  EXPECT_EQ(platform.standard_error, "") << "standard error is no terminal";
  return {platform.Written(), random.seed()};
}

std::string ExpectedReport(const PackStatistics& s, int32_t run_count) {
  return "Ergebnis:\r\nMinimale Anzahl an Packungen: " +
         std::to_string(s.min_packs) +
         "\r\nMaximale Anzahl an Packungen: " + std::to_string(s.max_packs) +
         "\r\nDurchschnitt: " +
         std::to_string(RoundedAverage(s.total_packs, run_count)) + "\r\n";
}

// Every thread count gives the report of one sequential walk, and leaves
// the random state where that walk leaves it.
TEST(SimulateCollectionTest, SameReportForAnyThreadCount) {
  // The album of one picture is full after its first pack, so 1 7 3 reports 1 for all three
  // figures.
  const struct {
    int32_t album_size, pack_size, run_count;
  } cases[] = {{640, 5, 100}, {10, 5, 5000}, {1, 7, 3}, {3000, 1, 7}};
  for (const auto& c : cases) {
    RandomSource reference_random;
    const PackStatistics expected = ReferenceSimulate(
        reference_random, c.album_size, c.pack_size, c.run_count);
    for (unsigned threads : {1u, 2u, 3u, 7u}) {
      const Outcome outcome =
          Simulate(c.album_size, c.pack_size, c.run_count, threads);
      const std::string input = std::to_string(c.album_size) + " " +
                                std::to_string(c.pack_size) + " " +
                                std::to_string(c.run_count) + ", " +
                                std::to_string(threads) + " threads";
      EXPECT_EQ(outcome.report, ExpectedReport(expected, c.run_count)) << input;
      // Draws left out or made in excess after the last run would not show in the report, only
      // here.
      EXPECT_EQ(outcome.seed_after, reference_random.seed()) << input;
    }
  }
}

// Memory refused for the engine of a thread other than the first, as the
// work goes on: EOutOfMemory, and no line of the report.
TEST(SimulateCollectionTest, EngineRefusedOnAnotherThreadGivesOutOfMemory) {
  FakePlatform platform;
  Console console(platform);
  RandomSource random;
  // Atomic because the factory may be called from several threads at once.
  std::atomic<int> engines_made{0};
  SimulationSetup setup;
  setup.thread_count = 4;
  setup.make_engine = [&](uint32_t album_size, uint32_t pack_size) {
    // The old value is tested: the first call sees 0 and gets an engine, the second sees 1 and
    // throws.
    if (engines_made++ > 0) throw std::bad_alloc();
    return MakeCollectionEngine(album_size, pack_size);
  };
  EXPECT_THROW(SimulateCollection(console, random, 640, 5, 100000, setup),
               EOutOfMemory);
  console.WritePendingOutput();
  EXPECT_EQ(platform.Written(), "");
  EXPECT_GT(engines_made, 1);
}

}  // namespace
}  // namespace sammelbilder
