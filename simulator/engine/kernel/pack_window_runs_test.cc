// The word functions of a window of 64 packs, each held against a plain
// bit-by-bit model on a table of edge words and on random words.
#include "simulator/engine/kernel/pack_window_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace sammelbilder {
namespace {

// Words where an off-by-one or a lost carry shows: empty, full, single
// ends, alternating bits, long and short stretches at both edges.
std::vector<uint64_t> EdgeAndRandomWords() {
  std::vector<uint64_t> words = {
      0,
      ~uint64_t{0},
      1,
      uint64_t{1} << 63,
      (uint64_t{1} << 63) | 1,
      0x5555555555555555,
      0xAAAAAAAAAAAAAAAA,
      0x00000000FFFFFFFF,
      0xFFFFFFFF00000000,
      0x8000000000000001,
      0x0F0F0F0F0F0F0F0F,
      0x7FFFFFFFFFFFFFFE,
      0x8421084210842108,
      0x0000000100000001,
  };
  std::mt19937_64 generator(64);
  for (int i = 0; i < 400; ++i) {
    const uint64_t word = generator();
    words.push_back(word);
    words.push_back(word & generator() & generator());  // sparse
  }
  return words;
}

PackStatistics NaiveRunsEndingAt(uint64_t ends, int64_t run_start) {
  PackStatistics runs;
  for (int64_t pack = 0; pack < 64; ++pack) {
    if (((ends >> pack) & 1) == 0) continue;
    runs.AddRun(pack + 1 - run_start);
    run_start = pack + 1;
  }
  return runs;
}

TEST(WindowRunsTest, RunsEndingAtCountsEveryRunOfTheWindow) {
  for (uint64_t ends : EdgeAndRandomWords()) {
    if (ends == 0) continue;  // a window with no end is never asked
    for (int64_t run_start : {0, -1, -200, 5}) {
      const int64_t first_end = std::countr_zero(ends);
      if (run_start > first_end) continue;
      EXPECT_EQ(RunsEndingAt(ends, run_start),
                NaiveRunsEndingAt(ends, run_start))
          << std::hex << ends << std::dec << " from " << run_start;
    }
  }
}

// Takes counts as CountRunsEndingAt gives them and turns the runs counted
// by the lengths they reach into runs of each length.
struct LengthCounter {
  std::map<int64_t, uint64_t> exact;
  uint64_t at_least[66] = {};

  void operator()(int64_t packs, uint64_t runs) {
    EXPECT_GT(runs, 0u);
    exact[packs] += runs;
  }
  void AtLeast(int64_t packs, uint64_t runs) {
    ASSERT_GE(packs, 1);
    ASSERT_LE(packs, 64);
    at_least[packs] += runs;
  }

  std::map<int64_t, uint64_t> ByLength() const {
    std::map<int64_t, uint64_t> runs = exact;
    EXPECT_EQ(at_least[64], 0u) << "a run between two ends of 64 packs";
    for (int64_t packs = 1; packs < 64; ++packs) {
      EXPECT_GE(at_least[packs], at_least[packs + 1]) << packs;
      if (at_least[packs] != at_least[packs + 1])
        runs[packs] += at_least[packs] - at_least[packs + 1];
    }
    return runs;
  }
};

// Every run of the window counted once, by its length, as a bit-by-bit
// walk of the window counts them.
TEST(WindowRunsTest, CountRunsEndingAtCountsEveryRunByItsLength) {
  for (uint64_t ends : EdgeAndRandomWords()) {
    if (ends == 0) continue;
    for (int64_t run_start : {0, -1, -200, 5}) {
      if (run_start > std::countr_zero(ends)) continue;
      LengthCounter counted;
      CountRunsEndingAt(ends, run_start, counted);
      std::map<int64_t, uint64_t> walked;
      for (int64_t pack = 0, start = run_start; pack < 64; ++pack) {
        if (((ends >> pack) & 1) == 0) continue;
        ++walked[pack + 1 - start];
        start = pack + 1;
      }
      EXPECT_EQ(counted.ByLength(), walked)
          << std::hex << ends << std::dec << " from " << run_start;
    }
  }
}

// The shortcut that looks at the first run alone must change the
// statistics seen so far exactly as all the window's runs do.
TEST(WindowRunsTest, WindowRunsAddToTheSeenRunsAsAllItsRunsDo) {
  const struct {
    int64_t seen_min, seen_max;
    int64_t fewest_packs;
  } seen_cases[] = {
      {1, 64, 1},    // the shortcut always holds
      {2, 30, 2},    // a run of more than 30 packs may be new
      {1, 1, 1},     // every longer run is new
      {3, 9, 2},     // the minimum not yet the fewest possible
      {40, 80, 40},  // long runs: no two ends of a window are so far apart
  };
  for (const auto& c : seen_cases) {
    PackStatistics seen;
    seen.AddRun(c.seen_min);
    seen.AddRun(c.seen_max);
    for (uint64_t ends : EdgeAndRandomWords()) {
      if (ends == 0) continue;
      for (int64_t run_start : {0, -3, -100}) {
        const PackStatistics window = NaiveRunsEndingAt(ends, run_start);
        if (window.min_packs < c.fewest_packs) continue;  // no such runs
        PackStatistics fast = seen, naive = seen;
        fast.Append(WindowRuns(ends, run_start, seen, c.fewest_packs));
        naive.Append(window);
        EXPECT_EQ(fast, naive)
            << std::hex << ends << std::dec << " from " << run_start
            << ", seen " << c.seen_min << ".." << c.seen_max;
      }
    }
  }
}

int LongestStretch(uint64_t bits) {
  int longest = 0, current = 0;
  for (int i = 0; i < 64; ++i) {
    current = (bits >> i) & 1 ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

bool NaiveRunBetweenLongerThan(uint64_t ends, int64_t longest) {
  int64_t previous = -1;
  for (int64_t pack = 0; pack < 64; ++pack) {
    if (((ends >> pack) & 1) == 0) continue;
    if (previous >= 0 && pack - previous > longest) return true;
    previous = pack;
  }
  return false;
}

TEST(WindowRunsTest, StretchesAndGapsMatchABitByBitCount) {
  for (uint64_t bits : EdgeAndRandomWords()) {
    for (int64_t length = 1; length < 64; ++length)
      ASSERT_EQ(HasSetStretch(bits, length), LongestStretch(bits) >= length)
          << std::hex << bits << std::dec << ", length " << length;
    if (bits == 0) continue;
    for (int64_t longest : {1, 2, 3, 7, 31, 62, 63, 100})
      ASSERT_EQ(RunBetweenLongerThan(bits, longest),
                NaiveRunBetweenLongerThan(bits, longest))
          << std::hex << bits << std::dec << ", longest " << longest;
  }
}

TEST(WindowRunsTest, CountBitsCountsEveryBit) {
  for (uint64_t bits : EdgeAndRandomWords()) {
    uint64_t naive = 0;
    for (int i = 0; i < 64; ++i) naive += (bits >> i) & 1;
    ASSERT_EQ(CountBits(bits), naive) << std::hex << bits;
  }
}

// A run of an album of two pictures ends at its first draw that differs
// from its first one; the next run starts at the draw after that.
uint64_t NaiveTwoPictureRunEnds(uint64_t pictures, uint64_t before,
                                bool ends_before) {
  uint64_t ends = 0;
  bool starts_run = ends_before;
  uint64_t run_picture = before;
  for (int draw = 0; draw < 64; ++draw) {
    const uint64_t picture = (pictures >> draw) & 1;
    if (starts_run) {
      run_picture = picture;
      starts_run = false;
    } else if (picture != run_picture) {
      ends |= uint64_t{1} << draw;
      starts_run = true;
    }
  }
  return ends;
}

TEST(WindowRunsTest, TwoPictureRunEndsMatchARunByRunWalk) {
  for (uint64_t pictures : EdgeAndRandomWords())
    for (uint64_t before : {0, 1})
      for (bool ends_before : {false, true})
        ASSERT_EQ(TwoPictureRunEnds(pictures, before, ends_before),
                  NaiveTwoPictureRunEnds(pictures, before, ends_before))
            << std::hex << pictures << std::dec << ", before " << before
            << (ends_before ? ", after a run end" : ", within a run");
}

// A window handed to a walk at once or, where the walk's limit falls in it,
// run by run, leaves the walk as runs handed over one at a time do.
TEST(WindowRunsTest, TakeWindowHandsOverTheRunsOneByOneWouldGive) {
  uint32_t pack_states[64];
  for (uint32_t i = 0; i < 64; ++i) pack_states[i] = 1000 + i;
  for (uint64_t ends : EdgeAndRandomWords()) {
    if (ends == 0) continue;
    for (uint64_t run_limit : {1, 3, 100}) {
      RunTally batch(7, run_limit), single(7, run_limit);
      int64_t batch_start = -2, single_start = -2;
      const bool batch_more = TakeWindow(
          batch, ends, 0, [&](uint32_t pack) { return pack_states[pack]; },
          batch_start, 1);
      bool single_more = true;
      for (uint32_t pack = 0; pack < 64 && single_more; ++pack) {
        if (((ends >> pack) & 1) == 0) continue;
        single_more = single.Take(pack + 1 - single_start, pack_states[pack]);
        if (single_more) single_start = pack + 1;
      }
      EXPECT_EQ(batch_more, single_more) << std::hex << ends;
      EXPECT_EQ(batch.statistics(), single.statistics()) << std::hex << ends;
      EXPECT_EQ(batch.seed(), single.seed()) << std::hex << ends;
      if (batch_more) {
        EXPECT_EQ(batch_start, single_start) << std::hex << ends;
      }
    }
  }
}

}  // namespace
}  // namespace sammelbilder
