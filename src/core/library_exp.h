// e^x with exactly the bits of std::exp, without the call into the C library.
//
// A run evaluates the exponential some ten times a step for its rate
// functions, and the library's exp costs a call through the dynamic linker's
// table and an errno wrapper on top of its own thirty-odd instructions. Where
// the processor has FMA and AVX2, the library runs its FMA version of the
// table-and-polynomial algorithm; ExpFma is that algorithm, same constants,
// same table, same fused operations in the same order, so every result is
// the library's to the last bit. Elsewhere, or should the check at start find
// a single differing bit (another C library), std::exp is called as before.
#pragma once

#include <cmath>

namespace hhlab {

// The library's FMA algorithm. Runs only on processors with FMA and AVX2:
// call it through Exp.
[[gnu::target("fma,avx2")]] double ExpFma(double x);

// Whether ExpFma stands in for std::exp in this process.
extern const bool kExpCopyInUse;

inline double Exp(double x) { return kExpCopyInUse ? ExpFma(x) : std::exp(x); }

}  // namespace hhlab
