// The vector engine on WebAssembly's SIMD128 (the web page's build, which
// is compiled with -msimd128): the engine of vector_engine.h in the words
// of wasm_simd128.h. Every browser that runs the page has SIMD128, so no
// region and no check at run time; the portable engine stays in the build
// and the tests hold this one to it.

#define SAMMELBILDER_VECTOR_ENGINE MakeWasmSimd128Engine
#define SAMMELBILDER_VECTOR_PICTURES FillWasmSimd128Pictures
#define SAMMELBILDER_VECTOR_NEAR_REPEATS FindWasmSimd128NearRepeats
#define SAMMELBILDER_WASM_PATH 1
#include "simulator/engine/paths/vector_isa.h"

#ifdef SAMMELBILDER_HAS_WASM_VECTORS

namespace sammelbilder {
namespace {

#include "simulator/engine/paths/wasm_simd128.h"

using Isa = WasmSimd128;

}  // namespace
}  // namespace sammelbilder

#include "simulator/engine/paths/vector_engine.h"

SAMMELBILDER_DEFINE_VECTOR_ENGINE()

#endif
