// How an instruction set builds the vector engine. The engine
// (vector_engine.h) is written once, in the words of a class `Isa` that an
// instruction set's file gives, and that file compiles it inside a target
// region for its own instructions, so that one binary holds every path and
// runs on any x86 processor:
//
//   #define SAMMELBILDER_VECTOR_ENGINE MakeAvx2Engine  // the factory's name
//   #define SAMMELBILDER_VECTOR_PICTURES FillAvx2Pictures  // the sweep's fill
//   #define SAMMELBILDER_VECTOR_NEAR_REPEATS FindAvx2NearRepeats  // the
//   model walk's look for pictures drawn again within a few draws
//   #include "simulator/engine/paths/vector_isa.h"   // first, outside the
//   region #ifdef SAMMELBILDER_HAS_X86_VECTORS
//   SAMMELBILDER_BEGIN_TARGET("avx2")
//   namespace sammelbilder { namespace { struct Isa { ... }; } }
//   #include "simulator/engine/paths/vector_engine.h"
//   SAMMELBILDER_END_TARGET
//   SAMMELBILDER_DEFINE_VECTOR_ENGINE()
//   #endif
//
// A build for a processor family without these vectors gets a factory that
// makes no engine.
// Everything the engine includes is included here, before the region: a
// header first read inside it would compile its inline functions for that
// instruction set, and the linker could hand that copy to the portable path.
// Only the code compiled once per path is read inside the region: the
// engine, its shell and the small-album stream, each in an unnamed
// namespace, one copy per instruction set.
//
// The words `Isa` gives (a lane is 32 bits; `Vector` holds kLanes of them;
// `Mask` is a set of lanes as a compare yields it):
//   Splat, Splat64, Load, Store (aligned; also of 64-bit lanes);
//   LoadUnaligned; Equal(a, b): the lanes where they hold the same value;
//   Step(states, multiplier, increment): the generator's affine step;
//   Scale(states, album): the high half of each state times the album;
//   WithoutPictures(masks, pictures), WithoutPictures64(low, high,
//   pictures): each lane's picture taken out of its 32-bit mask, or of the
//   64-bit masks of the lower and upper half of the lanes; StoreWidened:
//   32-bit masks stored as 64-bit words;
//   AllLanes, FirstLanes(n), Either(a, b), None(mask), Bits(mask): masks;
//   TopBits(values): the top bit of each lane;
//   LoadFirst(states, mask): the lanes of the mask, 0 elsewhere;
//   UnmarkedBytes / UnmarkedBits(marks, pictures, mask): gathers the marks
//   of the pictures in the lanes of the mask and tests them: the lanes
//   whose pictures are not marked;
//   Window, MakeWindow(StateWindow), WindowLanes(window, states): the bits
//   of the lanes whose states the window holds; CompressStore(out, values,
//   lanes): those lanes packed to the front, stored as a whole vector;
//   kTableSlots, Table, LoadTable(slots), TableHits(table, pictures): the
//   lanes whose picture is the one in slot picture % kTableSlots;
//   ForEachLane(values, visit): each lane in order, straight from the
//   register; AddByteSums(sums, bytes), Sum64(sums): byte counts;
//   only where kMostPicturesByState > 0, the words of the states' high
//   halves in 16-bit lanes: HighHalves(a, b), SplatHalf(value),
//   HalvesAbove(halves, low), LeastHalves(a, b), HalfMask,
//   HalvesAtMost(halves, limit), AnyHalf(mask), EvenHalfBits(mask),
//   OddHalfBits(mask).
// and the policies that differ between instruction sets, each measured:
//   kMostFewMissing, kMostPicturesByState, kGathersByteMarks,
//   kMarksBitsFromRegisters.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/picture_marks.h"
#include "simulator/engine/kernel/range_walk.h"
#include "simulator/engine/kernel/run_end.h"
#include "simulator/engine/kernel/state_window.h"
#include "simulator/engine/kernel/walk_policy.h"
#include "simulator/engine/paths/path_makers.h"
#include "simulator/engine/paths/vector_intrinsics.h"
#include "simulator/engine/stream/period_stream.h"
#include "simulator/engine/stream/random_jump.h"
#include "simulator/engine/tally/pack_statistics.h"
#include "simulator/engine/tally/run_tally.h"

#define SAMMELBILDER_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define SAMMELBILDER_BEGIN_TARGET(features)                                   \
  SAMMELBILDER_PRAGMA(clang attribute push(__attribute__((target(features))), \
                                           apply_to = function))
#define SAMMELBILDER_END_TARGET _Pragma("clang attribute pop")
#else
#define SAMMELBILDER_BEGIN_TARGET(features) \
  _Pragma("GCC push_options") SAMMELBILDER_PRAGMA(GCC target(features))
#define SAMMELBILDER_END_TARGET _Pragma("GCC pop_options")
#endif

// Defines the path's factory and its fill of pictures, outside the region,
// from the code compiled inside it.
#define SAMMELBILDER_DEFINE_VECTOR_ENGINE()                               \
  namespace sammelbilder {                                                \
  std::unique_ptr<CollectionEngine> SAMMELBILDER_VECTOR_ENGINE(           \
      uint32_t album_size, uint32_t pack_size, MarkLayout layout) {       \
    return MakeVectorEngine(album_size, pack_size, layout);               \
  }                                                                       \
  void SAMMELBILDER_VECTOR_PICTURES(uint32_t seed, uint32_t album_size,   \
                                    uint32_t* pictures, uint32_t count) { \
    FillVectorPictures(seed, album_size, pictures, count);                \
  }                                                                       \
  void SAMMELBILDER_VECTOR_NEAR_REPEATS(const uint32_t* pictures,         \
                                        uint32_t count, uint32_t reach,   \
                                        uint64_t* repeats) {              \
    FindVectorNearRepeats(pictures, count, reach, repeats);               \
  }                                                                       \
  }

// The path's file says which family its vectors belong to: x86 unless it
// defines SAMMELBILDER_WASM_PATH before including this header.
#if defined(SAMMELBILDER_WASM_PATH) ? !defined(SAMMELBILDER_HAS_WASM_VECTORS) \
                                    : !defined(SAMMELBILDER_HAS_X86_VECTORS)
namespace sammelbilder {
std::unique_ptr<CollectionEngine> SAMMELBILDER_VECTOR_ENGINE(uint32_t, uint32_t,
                                                             MarkLayout) {
  return nullptr;
}
void SAMMELBILDER_VECTOR_PICTURES(uint32_t, uint32_t, uint32_t*, uint32_t) {}
void SAMMELBILDER_VECTOR_NEAR_REPEATS(const uint32_t*, uint32_t, uint32_t,
                                      uint64_t*) {}
}  // namespace sammelbilder
#endif
