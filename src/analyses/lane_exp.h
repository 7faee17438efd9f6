// The clamped exponential of the rate functions (ExpClamp of core/numeric.h)
// for two values at once in the vector registers, without a library call
// per value: the argument is split into k ln 2 + r with |r| <= ln 2 / 2, e^r
// is a polynomial, and 2^k goes into the exponent bits. Clamped as ExpClamp:
// 0 below -20 and e^20 above 20, so k stays within +-29 and no overflow or
// subnormal needs handling; a NaN stays NaN. It differs from the library's
// exp by at most two units in the last place (the tests check it over the
// arguments the gates see).
#pragma once

#include <bit>
#include <cstdint>

#include "core/numeric.h"

namespace hhlab {

// Two doubles in one vector register (SSE2).
typedef double Double2 __attribute__((vector_size(16)));
typedef int64_t Int2 __attribute__((vector_size(16)));

inline Double2 PolyExpClamp(Double2 v) {
  constexpr double kInvLn2 = 1.4426950408889634;
  // ln 2 in two parts (fdlibm's): k ln2Hi is exact for |k| < 2^20.
  constexpr double kLn2Hi = 6.93147180369123816490e-01;
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  // Adding 1.5 2^52 rounds to an integer, left in the low bits.
  constexpr double kShift = 6755399441055744.0;
  const Double2 low = v < -20.0 ? -20.0 : v;  // NaN passes
  const Double2 xc = low > 20.0 ? 20.0 : low;
  const Double2 kd = xc * kInvLn2 + kShift;
  const Double2 k = kd - kShift;
  const Double2 r = (xc - k * kLn2Hi) - k * kLn2Lo;
  // Taylor series of e^r to r^13 / 13! (the remainder is below 1e-17 for
  // |r| <= 0.35), summed in pairs and powers of r^2 (Estrin's scheme) so
  // that the chain of dependent operations stays short.
  const Double2 r2 = r * r;
  const Double2 r4 = r2 * r2;
  const Double2 r8 = r4 * r4;
  const Double2 p01 = 1.0 + r;
  const Double2 p23 = 0.5 + r * (1.0 / 6.0);
  const Double2 p45 = 1.0 / 24.0 + r * (1.0 / 120.0);
  const Double2 p67 = 1.0 / 720.0 + r * (1.0 / 5040.0);
  const Double2 p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
  const Double2 p1011 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
  const Double2 p1213 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
  const Double2 p03 = p01 + r2 * p23;
  const Double2 p47 = p45 + r2 * p67;
  const Double2 p811 = p89 + r2 * p1011;
  const Double2 p07 = p03 + r4 * p47;
  const Double2 p813 = p811 + r4 * p1213;
  const Double2 p = p07 + r8 * p813;
  // 2^k from the integer in the low bits of kd (k + 1023 is the biased exponent).
  const Double2 scale = std::bit_cast<Double2>((std::bit_cast<Int2>(kd) + 1023) << 52);
  const Double2 y = p * scale;
  const Double2 floor = v < -20.0 ? 0.0 : y;
  return v > 20.0 ? kExp20 : floor;
}

}  // namespace hhlab
