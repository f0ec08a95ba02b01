// What the engine tests share: a simulation to make, the ways an engine can
// be built, the one place where a test makes an engine and the one where it
// runs it, random sizes spread over the orders of magnitude, and runs held
// against another walk of the same draws, the plain reference engine above
// all.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/paths/engine_paths.h"
#include "simulator/random.h"
#include "tests/reference_engine.h"

namespace sammelbilder {

// `run_count` runs of an album and pack, the first from the state `seed`.
struct EngineCase {
  uint32_t seed, album_size, pack_size;
  uint64_t run_count;

  std::string Describe() const {
    return "seed " + std::to_string(seed) + ", album " +
           std::to_string(album_size) + ", pack " + std::to_string(pack_size) +
           ", runs " + std::to_string(run_count);
  }
};

// One way of building an engine: a path and a layout of its marks.
struct EngineVariant {
  EnginePath path;
  MarkLayout layout;
};

// "Avx512", the path's name as SAMMELBILDER_ENGINE takes it, capitalised.
inline std::string PathName(EnginePath path) {
  for (const EnginePathRecord& record : EnginePaths()) {
    if (record.path != path) continue;
    std::string name(record.name);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  }
  return "Unknown";
}

// "Avx512Bits", for the names of parameterised tests.
inline std::string VariantName(const EngineVariant& variant) {
  return PathName(variant.path) +
         (variant.layout == MarkLayout::kBits ? "Bits" : "Bytes");
}
inline void PrintTo(const EngineVariant& variant, std::ostream* out) {
  *out << VariantName(variant);
}

// Every path with every layout, also those this processor cannot take:
// their tests are skipped with the reason UnavailableReason gives.
inline std::vector<EngineVariant> AllEngineVariants() {
  std::vector<EngineVariant> variants;
  for (EnginePath path :
       {EnginePath::kPortable, EnginePath::kAvx2, EnginePath::kAvx512})
    for (MarkLayout layout : {MarkLayout::kBytes, MarkLayout::kBits})
      variants.push_back({path, layout});
  return variants;
}

// Why a test of `variant` cannot run here, or "" when it can.
inline std::string UnavailableReason(const EngineVariant& variant) {
  for (const EnginePathRecord& record : EnginePaths())
    if (record.path == variant.path && !record.available())
      return "this processor lacks " + std::string(record.required_features);
  return "";
}

// The engine for the case's album and pack: the program's own choice, or the
// given variant.
inline std::unique_ptr<CollectionEngine> MakeEngine(const EngineCase& c) {
  return MakeCollectionEngine(c.album_size, c.pack_size);
}
inline std::unique_ptr<CollectionEngine> MakeEngine(
    const EngineVariant& variant, const EngineCase& c) {
  return MakeCollectionEngine(c.album_size, c.pack_size, variant.path,
                              variant.layout);
}

// Makes the case's runs on `engine`, made for the case's album and pack, from
// where `random` stands (not from the case's seed) and leaves `random` after
// the last draw of the last pack.
inline PackStatistics RunEngine(CollectionEngine& engine, const EngineCase& c,
                                RandomSource& random) {
  return engine.Simulate(random, c.run_count);
}

// The case's runs made by the plain reference engine from where `random`
// stands.
inline PackStatistics ReferenceRuns(const EngineCase& c, RandomSource& random) {
  return ReferenceSimulate(random, c.album_size, c.pack_size,
                           static_cast<uint32_t>(c.run_count));
}

// `walk(random)` and `expected_walk(random)`, each given a random source at
// the case's seed, give the same statistics and leave their sources at the
// same state.
template <typename Walk, typename ExpectedWalk>
void ExpectSameWalk(const EngineCase& c, Walk walk,
                    ExpectedWalk expected_walk) {
  RandomSource random, expected_random;
  random.set_seed(c.seed);
  expected_random.set_seed(c.seed);
  const PackStatistics expected = expected_walk(expected_random);
  EXPECT_EQ(walk(random), expected) << c.Describe();
  EXPECT_EQ(random.seed(), expected_random.seed()) << c.Describe();
}

template <typename Walk>
void ExpectSameAsReference(const EngineCase& c, Walk walk) {
  ExpectSameWalk(
      c, walk, [&](RandomSource& random) { return ReferenceRuns(c, random); });
}

// A size from 1 to `largest`, spread evenly over the orders of magnitude.
inline uint32_t LogUniform(std::mt19937& generator, uint32_t largest) {
  std::uniform_real_distribution<double> exponent(0, std::log(largest + 1.0));
  return std::clamp<uint32_t>(
      static_cast<uint32_t>(std::exp(exponent(generator))), 1, largest);
}

}  // namespace sammelbilder
