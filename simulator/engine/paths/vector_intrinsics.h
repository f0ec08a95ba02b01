// The vector intrinsics: x86's, or WebAssembly's SIMD128 in a build for it.
// The x86 ones: GCC 12's AVX-512 headers build their "undefined"
// pass-through operands from self-initialised variables, which -Wall reports
// at every inlined use; the operands are never read, so those two warnings
// are silenced for the headers' lines alone.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)  // clang has no such warning and would warn of it
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#define SAMMELBILDER_HAS_X86_VECTORS 1
#endif

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define SAMMELBILDER_HAS_WASM_VECTORS 1
#endif
