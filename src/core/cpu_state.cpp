#include "core/cpu_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hhlab {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Compiled for AVX on its own; called only where the processor has it.
__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }
#endif

}  // namespace

void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx")) ZeroUpperHalves();
#endif
}

}  // namespace hhlab
