// The engines and picture fills of the paths, each made in its own file;
// engine_paths.cc holds the one record per path that names them. A vector
// path that this build or this processor family lacks makes no engine
// (nullptr).
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/kernel/collection_engine.h"
#include "simulator/engine/kernel/walk_policy.h"

// The processor features each vector path is compiled for, in the
// compiler's names; its record asks the processor for the same. Every
// processor with AVX-512 byte/word instructions known also has its vector
// length and doubleword/quadword extensions, AVX2 and the bit instructions,
// so the AVX-512 region takes them all: the engine's scalar loops, the
// small-album stream above all, use the bit instructions as on AVX2.
#define SAMMELBILDER_AVX2_FEATURES "avx2,bmi,bmi2,lzcnt,popcnt"
#define SAMMELBILDER_AVX512_FEATURES \
  "avx512f,avx512bw,avx512vl,avx512dq,avx2,bmi,bmi2,lzcnt,popcnt"

namespace sammelbilder {

std::unique_ptr<CollectionEngine> MakePortableEngine(uint32_t album_size,
                                                     uint32_t pack_size,
                                                     MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx2Engine(uint32_t album_size,
                                                 uint32_t pack_size,
                                                 MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeAvx512Engine(uint32_t album_size,
                                                   uint32_t pack_size,
                                                   MarkLayout layout);
std::unique_ptr<CollectionEngine> MakeWasmSimd128Engine(uint32_t album_size,
                                                        uint32_t pack_size,
                                                        MarkLayout layout);

void FillPortablePictures(uint32_t seed, uint32_t album_size,
                          uint32_t* pictures, uint32_t count);
void FillAvx2Pictures(uint32_t seed, uint32_t album_size, uint32_t* pictures,
                      uint32_t count);
void FillAvx512Pictures(uint32_t seed, uint32_t album_size, uint32_t* pictures,
                        uint32_t count);
void FillWasmSimd128Pictures(uint32_t seed, uint32_t album_size,
                             uint32_t* pictures, uint32_t count);

void FindPortableNearRepeats(const uint32_t* pictures, uint32_t count,
                             uint32_t reach, uint64_t* repeats);
void FindAvx2NearRepeats(const uint32_t* pictures, uint32_t count,
                         uint32_t reach, uint64_t* repeats);
void FindAvx512NearRepeats(const uint32_t* pictures, uint32_t count,
                           uint32_t reach, uint64_t* repeats);
void FindWasmSimd128NearRepeats(const uint32_t* pictures, uint32_t count,
                                uint32_t reach, uint64_t* repeats);

}  // namespace sammelbilder
