// Numeric helpers shared by both engines and the analyses.
//
// All functions are pure (except TwoTauFilter, which advances its filter state),
// allocate nothing and never throw. Time constants of the rate functions are in
// milliseconds while the time step is in seconds, hence the factor 1000 in
// OneMinusExp.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "core/library_exp.h"

namespace hhlab {

inline double Abs(double x) { return x < 0 ? -x : x; }
inline int32_t Sign(double x) { return x < 0 ? -1 : 1; }
inline double Max(double a, double b) { return a > b ? a : b; }
inline double Min(double a, double b) { return a < b ? a : b; }
inline int32_t MaxI(int32_t i, int32_t j) { return i > j ? i : j; }
inline int32_t MinI(int32_t i, int32_t j) { return i < j ? i : j; }
inline int32_t BoolToInt(bool flag) { return flag ? 1 : 0; }

// 1/x for x >= eps, else 0: turns an interval into a frequency without
// blowing up on a vanishing interval.
inline double RecipAbove(double x, double eps) { return x >= eps ? 1.0 / x : 0.0; }

// Truncation toward zero, saturated at +-1e8 so that no int32 overflows.
inline int32_t SafeTrunc(double x) {
  if (Abs(x) < 1) return 0;
  if (x > 1e8) return 100000000;
  if (x < -1e8) return -100000000;
  return static_cast<int32_t>(x);
}

// e^20: the ceiling of the clamped exponential.
inline constexpr double kExp20 = 485165195.4097903;

// Exponential clamped to [0, e^20]: rate functions never overflow, and an
// infinite argument (a vanishing slope) saturates instead of producing NaN.
inline double ExpClamp(double x) {
  if (x < -20) return 0.0;
  if (x > 20) return kExp20;
  return Exp(x);
}

// Exponential-Euler factor 1 - exp(-dt/tau) for dt in s and tau in ms.
inline double OneMinusExp(double dt, double tau) { return 1.0 - ExpClamp(-1000.0 * dt / tau); }

// x^n; negative n divides |n| times.
inline double IntPower(int32_t n, double x) {
  switch (n) {
    case 0: return 1.0;
    case 1: return x;
    case 2: return x * x;
    case 3: return x * x * x;
    case 4: { const double x2 = x * x; return x2 * x2; }
    default: break;
  }
  double r = 1.0;
  if (n > 4) {
    for (int32_t i = 0; i < n; ++i) r *= x;
  } else {
    for (int32_t i = 0; i < -n; ++i) r /= x;
  }
  return r;
}

inline double XOverOnePlusX(double x) { return x / (1.0 + x); }

// Gaussian density of width sigma in the form used by the ensemble rates:
// exp(-(x/sigma)^2) / (sqrt(pi) sigma).
inline double GaussDensity(double x, double sigma) {
  if (sigma == 0) return 0.0;
  const double r = x / sigma;
  return ExpClamp(-r * r) / (std::sqrt(M_PI) * sigma);
}

// Value both unknowns take when Solve2x2 meets a singular system.
inline constexpr double kSolve2x2Failure = -13.0;

// 2x2 linear system A x = r, A row-major {a11, a12, a21, a22}. A vanishing a11
// is repaired by adding the second row to the first; a determinant below 1e-8
// gives {-13, -13}.
std::array<double, 2> Solve2x2(const std::array<double, 4>& A, const std::array<double, 2>& r);

// Dense systems of up to 15 unknowns, 1-based as the callers index them.
inline constexpr int kGaussMax = 15;
using GaussMatrix = std::array<std::array<double, kGaussMax + 1>, kGaussMax + 1>;
using GaussVector = std::array<double, kGaussMax + 1>;

// Gaussian elimination with a minimal pivot search (a row swap only when the
// diagonal entry vanishes). A and b are taken by value. n outside 1..15 or a
// singular column yields zeros for the unknowns that cannot be determined.
GaussVector GaussSolve(int32_t n, GaussMatrix A, GaussVector b);

// One step h of a filter with rates k1, k2 (1/s): two identical first-order
// stages in cascade when k1 == k2, otherwise the unit-area difference of two
// exponentials. If the step is too long for the filter to follow, the input
// passes through. oneTau forces k2 = k1.
void TwoTauFilter(double& y, double& x1, double& x2, double k1, double k2, double h, double s,
                  bool oneTau);

}  // namespace hhlab
