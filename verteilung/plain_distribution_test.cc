#include "verteilung/plain_distribution.h"

#include <gtest/gtest.h>

#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

PackDistribution Walk(uint32_t album, uint32_t pack, uint64_t runs,
                      uint32_t present, RandomSource& random) {
  DistributionRequest request;
  request.album_size = album;
  request.pack_size = pack;
  request.run_count = runs;
  request.present = present;
  request.random = &random;
  return PlainWalkDistribution(request);
}

PackDistribution Of(const std::vector<int64_t>& runs) {
  PackDistribution distribution;
  for (int64_t packs : runs) distribution.Add(packs);
  return distribution;
}

TEST(PlainWalkDistributionTest, TheRunsOfTheFixedStream) {
  RandomSource random;
  EXPECT_EQ(Walk(3, 2, 6, 0, random), Of({5, 2, 2, 5, 2, 3}));
  RandomSource fresh;
  EXPECT_EQ(Walk(10, 5, 10, 0, fresh), Of({9, 6, 7, 5, 6, 6, 4, 6, 6, 9}));
}

// The same runs as the literal algorithm, and the stream left where it
// leaves it, across album sizes around the word size of the marks.
TEST(PlainWalkDistributionTest, SameRunsAndStreamAsTheReference) {
  for (uint32_t album : {2u, 63u, 64u, 65u, 640u}) {
    for (uint32_t pack : {1u, 5u, 200u}) {
      RandomSource walked, reference;
      walked.set_seed(album * 7919u);
      reference.set_seed(album * 7919u);
      const PackDistribution distribution = Walk(album, pack, 40, 0, walked);
      EXPECT_EQ(distribution.Statistics(),
                ReferenceSimulate(reference, album, pack, 40))
          << album << " " << pack;
      EXPECT_EQ(walked.seed(), reference.seed()) << album << " " << pack;
    }
  }
}

// Album 2, one draw a pack, picture 0 there: the draws of the fixed stream
// are 0 0 1 | 0 0 1 | 0 0 0 0 ..., so a run ends at each draw of picture 1.
TEST(PlainWalkDistributionTest, PresentPicturesAreNotWaitedFor) {
  RandomSource random;
  EXPECT_EQ(Walk(2, 1, 2, 1, random), Of({3, 3}));
  EXPECT_EQ(random.seed(), 2884733762u);  // the state after the sixth draw
}

// The literal algorithm with the first pictures' counters set before
// every run.
PackDistribution ReferenceWithPresent(uint32_t album, uint32_t pack,
                                      uint32_t runs, uint32_t present,
                                      RandomSource& random) {
  std::vector<int32_t> counts(album);
  PackDistribution distribution;
  for (uint32_t run = 0; run < runs; ++run) {
    std::fill(counts.begin(), counts.end(), 0);
    std::fill_n(counts.begin(), present, 1);
    int64_t packs = 0;
    do {
      for (uint32_t i = 0; i < pack; ++i) ++counts[random.RandomBelow(album)];
      ++packs;
    } while (!AlbumComplete(counts));
    distribution.Add(packs);
  }
  return distribution;
}

TEST(PlainWalkDistributionTest, PresentPicturesAcrossWordBoundaries) {
  for (uint32_t present : {1u, 63u, 64u, 65u, 128u, 129u}) {
    RandomSource walked, reference;
    EXPECT_EQ(Walk(130, 3, 30, present, walked),
              ReferenceWithPresent(130, 3, 30, present, reference))
        << present;
    EXPECT_EQ(walked.seed(), reference.seed()) << present;
  }
}

}  // namespace
}  // namespace sammelbilder

namespace sammelbilder {
namespace {

// The engine's distribution, on every way it makes runs, is the plain
// walk's: few runs and many (the chain), pack a power of two (laps that
// repeat), a large album (picture ranges), threads 1, 2, 3 and 7, with and
// without pictures there beforehand.
TEST(SimulateDistributionTest, TheEnginesRunsAreThePlainWalks) {
  struct Case {
    uint32_t album, pack;
    uint64_t runs;
    uint32_t present;
  } cases[] = {{640, 5, 300, 0},  {640, 5, 300, 600},    {10, 4, 5000, 0},
               {10, 4, 5000, 3},  {2, 1, 3000, 0},       {97, 64, 200, 50},
               {600000, 3, 2, 0}, {600000, 3, 2, 599000}};
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 2u, 3u, 7u}) {
      RandomSource engine_random, plain_random;
      DistributionRequest request;
      request.album_size = c.album;
      request.pack_size = c.pack;
      request.run_count = c.runs;
      request.present = c.present;
      request.thread_count = threads;
      request.random = &engine_random;
      const PackDistribution engine = SimulateDistribution(request);
      request.random = &plain_random;
      EXPECT_EQ(engine, PlainWalkDistribution(request))
          << c.album << " " << c.pack << " " << c.runs << " " << c.present
          << " on " << threads;
      EXPECT_EQ(engine_random.seed(), plain_random.seed());
    }
  }
}

}  // namespace
}  // namespace sammelbilder
