// The collection simulation exactly as it is defined, with nothing made
// faster: a 32-bit counter per picture, reset for every run, whole packs of
// draws, and after every pack a scan from picture 0 that stops at the first
// picture not drawn yet (counters only grow within a run, so the scan goes
// on from where the last one stopped). Tests and benchmarks hold every
// engine, strategy and path against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/tally/counted_runs.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/random.h"

namespace sammelbilder {

inline bool AlbumComplete(const std::vector<int32_t>& counts,
                          size_t& first_missing) {
  while (first_missing < counts.size() && counts[first_missing] != 0)
    ++first_missing;
  return first_missing == counts.size();
}

// The collection beyond the plain album, as the run request names it:
// every picture needed `collectors` times (pictures there beforehand count
// so often), packs whose draws that repeat a picture of the same pack are
// discarded and drawn again, and runs that end after the first pack at
// whose end at most `order_rest` pictures are missing, which are ordered
// and added to `*pictures_ordered` (when not null).
struct ReferenceModel {
  uint32_t present = 0;
  uint32_t collectors = 1;
  bool without_doubles = false;
  uint32_t order_rest = 0;
  uint64_t* pictures_ordered = nullptr;
};

// The pictures still missing: each picture's collectors less its draws.
inline uint64_t MissingPictures(const std::vector<int32_t>& counts,
                                uint32_t collectors) {
  uint64_t missing = 0;
  for (int32_t count : counts)
    if (count < static_cast<int32_t>(collectors)) missing += collectors - count;
  return missing;
}

// `run_count` runs from the state `seed` of `Stream`, which is left after
// the last draw of the last pack, with pictures 0 .. present-1 there when
// each run starts (at most album_size: then a run of an album with pictures
// takes no pack, as does one that starts with at most order_rest missing).
// `Runs` is PackStatistics, or CountedRuns for every pack count.
template <typename Runs = PackStatistics, typename Stream = ProgramStream>
Runs ReferenceRuns(uint32_t& seed, uint32_t album_size, uint32_t pack_size,
                   uint64_t run_count, const ReferenceModel& model) {
  const bool plain = model.collectors == 1 && model.order_rest == 0;
  std::vector<int32_t> counts(album_size);
  std::vector<uint32_t> pack;
  Runs runs;
  for (uint64_t run = 0; run < run_count; ++run) {
    std::fill(counts.begin(), counts.end(), 0);
    std::fill_n(counts.begin(), model.present,
                static_cast<int32_t>(model.collectors));
    size_t first_missing = 0;
    int64_t packs = 0;
    // The empty album is complete after its first, empty, pack, which
    // draws nothing.
    const uint32_t pack_draws = album_size == 0 ? 0 : pack_size;
    bool ended = album_size > 0 &&
                 MissingPictures(counts, model.collectors) <= model.order_rest;
    while (!ended) {
      pack.clear();
      for (uint32_t drawn = 0; drawn < pack_draws;) {
        seed = Stream::Next(seed);
        const uint32_t picture = Stream::Picture(seed, album_size);
        if (model.without_doubles) {
          if (std::find(pack.begin(), pack.end(), picture) != pack.end())
            continue;
          pack.push_back(picture);
        }
        ++counts[picture];
        ++drawn;
      }
      ++packs;
      ended =
          plain ? AlbumComplete(counts, first_missing)
                : MissingPictures(counts, model.collectors) <= model.order_rest;
    }
    if (model.pictures_ordered != nullptr)
      *model.pictures_ordered += MissingPictures(counts, model.collectors);
    runs.AddRun(packs);
  }
  if constexpr (requires { runs.Settle(); }) runs.Settle();
  return runs;
}

template <typename Runs = PackStatistics, typename Stream = ProgramStream>
Runs ReferenceRuns(uint32_t& seed, uint32_t album_size, uint32_t pack_size,
                   uint64_t run_count, uint32_t present = 0) {
  return ReferenceRuns<Runs, Stream>(seed, album_size, pack_size, run_count,
                                     ReferenceModel{.present = present});
}

// The same from where `random` stands, which is left after the last pack.
template <typename Runs = PackStatistics>
Runs ReferenceRuns(RandomSource& random, uint32_t album_size,
                   uint32_t pack_size, uint64_t run_count,
                   const ReferenceModel& model) {
  uint32_t seed = random.seed();
  Runs runs =
      ReferenceRuns<Runs>(seed, album_size, pack_size, run_count, model);
  random.set_seed(seed);
  return runs;
}
template <typename Runs = PackStatistics>
Runs ReferenceRuns(RandomSource& random, uint32_t album_size,
                   uint32_t pack_size, uint64_t run_count,
                   uint32_t present = 0) {
  return ReferenceRuns<Runs>(random, album_size, pack_size, run_count,
                             ReferenceModel{.present = present});
}

inline PackStatistics ReferenceSimulate(RandomSource& random,
                                        uint32_t album_size, uint32_t pack_size,
                                        uint32_t run_count) {
  return ReferenceRuns(random, album_size, pack_size, run_count);
}

}  // namespace sammelbilder
