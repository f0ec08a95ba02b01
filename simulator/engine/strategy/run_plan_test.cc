#include "simulator/engine/strategy/run_plan.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

// Every row is written as plain numbers, so that a moved threshold shows.
TEST(RunPlanTest, StrategyByAlbumPackRunsAndThreads) {
  const struct {
    uint32_t album_size;
    uint32_t pack_size;
    uint64_t run_count;
    unsigned threads;
    RunStrategy strategy;
  } cases[] = {
      // One thread: the chain only where the runs may go round a lap.
      {640, 5, 900000, 1, RunStrategy::kOneThread},
      {640, 5, 2147483647, 1, RunStrategy::kRunChain},
      {10, 5, 10000000, 1, RunStrategy::kOneThread},
      {10, 5, 2147483647, 1, RunStrategy::kRunChain},
      {2, 1, 100000000, 1, RunStrategy::kOneThread},
      {2, 1, 2147483647, 1, RunStrategy::kRunChain},
      {640, 1024, 100000, 1, RunStrategy::kOneThread},
      {640, 1073741824, 64, 1, RunStrategy::kRunChain},
      {640, 1073741824, 63, 1, RunStrategy::kOneThread},
      {536870909, 1, 1, 1, RunStrategy::kOneThread},
      // Several threads: the chain from 64 runs of an album below 2^24.
      {640, 5, 64, 16, RunStrategy::kRunChain},
      {640, 5, 900000, 16, RunStrategy::kRunChain},
      {10, 5, 2147483647, 2, RunStrategy::kRunChain},
      {640, 5, 3, 16, RunStrategy::kRunChain},
      {640, 5, 2, 16, RunStrategy::kRunChain},
      {640, 5, 1, 16, RunStrategy::kOneThread},
      {16777215, 1, 64, 16, RunStrategy::kRunChain},
      // Picture ranges from 2^19 pictures, for fewer runs or larger albums.
      {524287, 1, 20, 16, RunStrategy::kRunChain},
      {524287, 1, 1, 16, RunStrategy::kOneThread},
      {524288, 1, 1, 16, RunStrategy::kPictureRanges},
      {524288, 1, 63, 16, RunStrategy::kPictureRanges},
      {524288, 1, 64, 16, RunStrategy::kRunChain},
      {16777216, 1, 1000, 16, RunStrategy::kPictureRanges},
      {536870909, 1, 2, 2, RunStrategy::kPictureRanges},
      // The coverage sweep where it costs less than the chain's walk, on
      // every core and on one.
      {1000, 2147483647, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 999999, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 15000, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 15001, 2147483647, 1, RunStrategy::kCoverageSweep},
      {65536, 3000001, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1048576, 30000001, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 999999, 2000000, 15, RunStrategy::kCoverageSweep},
      {1000, 13000, 2147483647, 15, RunStrategy::kCoverageSweep},
      // Gaps longer than the pack end at most 2^21 draws of the period
      // (8000 has a lap of 2^26 packs, marked at once; 8001 one of 2^32,
      // marked a stretch at a time).
      {1000, 8000, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 8001, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 13001, 2147483647, 15, RunStrategy::kCoverageSweep},
      {1000, 13001, 2147483647, 1, RunStrategy::kCoverageSweep},
      // The chain walks fewer draws: fewer runs, or laps it adds by
      // arithmetic.
      {1000, 1000000, 1000000, 15, RunStrategy::kRunChain},
      {1000, 16384, 2147483647, 15, RunStrategy::kRunChain},
      {1000, 1073741824, 2147483647, 15, RunStrategy::kRunChain},
      {1048577, 30000001, 2147483647, 15, RunStrategy::kRunChain},
      // Too many gaps to keep, or too many positions of them to mark
      // against the runs walked.
      {1000, 7000, 2147483647, 15, RunStrategy::kRunChain},
      {1000, 13001, 1000000, 15, RunStrategy::kRunChain},
      {640, 5, 2147483647, 15, RunStrategy::kRunChain},
      {2, 1, 2147483647, 15, RunStrategy::kRunChain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        ChooseRunStrategy(c.album_size, c.pack_size, c.run_count, c.threads),
        c.strategy)
        << c.album_size << " " << c.pack_size << " " << c.run_count << " "
        << c.threads;
}

// A model beyond the plain album is walked: by the chain from 64 runs on
// several threads, or on one where its runs may fill a lap, else on one
// thread, even where the plain album would be swept or split into ranges;
// the plain model as above.
TEST(RunPlanTest, StrategyOfTheModels) {
  CollectionModel without_doubles{640, 5};
  without_doubles.without_doubles = true;
  CollectionModel collectors{1000, 15000};
  collectors.collectors = 2;
  CollectionModel order_rest{524288, 1};
  order_rest.order_rest = 50;
  const struct {
    CollectionModel model;
    uint64_t run_count;
    unsigned threads;
    RunStrategy strategy;
  } cases[] = {
      {without_doubles, 64, 2, RunStrategy::kRunChain},
      {without_doubles, 63, 15, RunStrategy::kOneThread},
      {without_doubles, 2147483647, 1, RunStrategy::kRunChain},
      {without_doubles, 1000000, 1, RunStrategy::kOneThread},
      {collectors, 2147483647, 1, RunStrategy::kRunChain},
      {order_rest, 2147483647, 1, RunStrategy::kRunChain},
      {order_rest, 8000, 1, RunStrategy::kOneThread},
      {collectors, 2147483647, 15, RunStrategy::kRunChain},
      {order_rest, 1, 16, RunStrategy::kOneThread},
      {order_rest, 1000, 16, RunStrategy::kRunChain},
      {CollectionModel{1000, 15000}, 2147483647, 15,
       RunStrategy::kCoverageSweep},
      {CollectionModel{640, 5, 100}, 2147483647, 1, RunStrategy::kRunChain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseRunStrategy(c.model, c.run_count, c.threads), c.strategy)
        << c.model.album_size << " " << c.model.pack_size << " " << c.run_count
        << " " << c.threads;
}

TEST(RunPlanTest, RunMakerByAlbumAndPack) {
  const struct {
    uint32_t album_size;
    uint32_t pack_size;
    RunMaker maker;
  } cases[] = {
      {2, 1, RunMaker::kTwoPictureDraws},
      {2, 2, RunMaker::kSmallAlbumStream},
      {3, 1, RunMaker::kSmallAlbumStream},
      {64, 64, RunMaker::kSmallAlbumStream},
      {64, 65, RunMaker::kRunByRun},
      {65, 1, RunMaker::kRunByRun},
      {2, 65, RunMaker::kRunByRun},
      {640, 5, RunMaker::kRunByRun},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseRunMaker(c.album_size, c.pack_size), c.maker)
        << c.album_size << " " << c.pack_size;
}

// How a run of a larger album is walked: blind byte marks and sweeps up to
// 8192 pictures; marks read before they are written once fewer than half
// are missing (fewer than 1/32 for swept marks); 12 missing pictures looked
// up among themselves, more in large albums up to the path's own limit.
TEST(RunPlanTest, PhasesOfARunOfALargerAlbum) {
  EXPECT_TRUE(SweepsByteMarks(65));
  EXPECT_TRUE(SweepsByteMarks(8192));
  EXPECT_FALSE(SweepsByteMarks(8193));
  const struct {
    uint64_t missing;
    uint32_t pictures;
    bool swept, mostly_marked;
  } marked[] = {
      {500, 1000, false, false}, {499, 1000, false, true},
      {32, 1024, true, false},   {31, 1024, true, true},
      {1, 1, false, false},      {0, 1, false, true},
  };
  for (const auto& c : marked)
    EXPECT_EQ(MostlyMarked(c.missing, c.pictures, c.swept), c.mostly_marked)
        << c.missing << " of " << c.pictures << (c.swept ? " swept" : "");
  const struct {
    uint32_t album_size, most_for_path, few_missing;
  } few[] = {
      {65, 12, 12},    {100000, 12, 12}, {12287, 64, 12},
      {20480, 64, 20}, {65536, 64, 64},  {536870909, 64, 64},
  };
  for (const auto& c : few)
    EXPECT_EQ(FewMissingFor(c.album_size, c.most_for_path), c.few_missing)
        << c.album_size << " up to " << c.most_for_path;
}

TEST(RunPlanTest, ByteMarksUpTo262144Pictures) {
  EXPECT_EQ(ChooseMarkLayout(2), MarkLayout::kBytes);
  EXPECT_EQ(ChooseMarkLayout(262144), MarkLayout::kBytes);
  EXPECT_EQ(ChooseMarkLayout(262145), MarkLayout::kBits);
  EXPECT_EQ(ChooseMarkLayout(536870909), MarkLayout::kBits);
}

TEST(RunPlanTest, RangesOnePerThreadUnlessTheSharesPass33554432Pictures) {
  const struct {
    uint32_t album_size;
    unsigned threads, ranges;
  } cases[] = {
      {640, 16, 16},      {1048576, 7, 7},     {33554432, 1, 1},
      {33554433, 1, 2},   {150000000, 2, 6},   {150000000, 16, 16},
      {536870909, 2, 16}, {536870909, 16, 16}, {536870909, 0, 16},
      {536870909, 3, 18}, {536870909, 1, 16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RangeCount(c.album_size, c.threads), c.ranges)
        << c.album_size << " on " << c.threads << " threads";
}

}  // namespace
}  // namespace sammelbilder
