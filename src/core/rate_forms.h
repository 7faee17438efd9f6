// Rate-function forms of the Hodgkin-Huxley kinetics, shared by both engines.
//
// Arguments x and k are in mV (x is usually B - u for a membrane variable u),
// rates come out per ms. A four-coefficient rate (A, B, C, D) at u is
// A * Rate(B - u, C, D); the "inverse" form is A * InvExpA(B - u, C, D).
// A slope k = 0 is refused before a run starts (see CheckRateSlopes), so these
// forms never divide by it.
#pragma once

#include "core/numeric.h"

namespace hhlab {

// x / (exp(x/k) - 1), with its removable singularity at x = 0 taken by the
// first-order expansion k (1 - x/(2k)) when |x/k| < 1e-6.
inline double ExpRatio(double x, double k) {
  const double r = x / k;
  if (Abs(r) < 1e-6) return k * (1.0 - r / 2.0);
  return x / (ExpClamp(r) - 1.0);
}

// 1 / (exp(x/k) - a): Boltzmann-type rate.
inline double InvExpA(double x, double k, double a) { return 1.0 / (ExpClamp(x / k) - a); }

// a = 1: x/(exp(x/k) - 1) with the singularity guarded; a = 0: exp(x/k);
// otherwise x / (exp(x/k) - a).
inline double Rate(double x, double k, double a) {
  if (a == 1) return ExpRatio(x, k);
  if (a == 0) return ExpClamp(x / k);
  return x / (ExpClamp(x / k) - a);
}

// Time constant (ms) and steady value of a gate.
struct GateRates {
  double tau;
  double inf;
};

// Gate from an opening rate alpha and a closing rate beta (1/ms).
inline GateRates FromAlphaBeta(double alpha, double beta) {
  const double s = alpha + beta;
  return {1.0 / s, alpha / s};
}

// Exponential-Euler update over dt (s), exact for a voltage held over the step:
// g relaxes toward inf with the factor 1 - exp(-1000 dt / tau).
inline void Relax(double& g, double dt, double inf, double tau) { g += OneMinusExp(dt, tau) * (inf - g); }
inline void Relax(double& g, double dt, const GateRates& r) { Relax(g, dt, r.inf, r.tau); }

// Boltzmann term 1 / (1 + exp(y)).
inline double Boltzmann(double y) { return 1.0 / (1.0 + ExpClamp(y)); }

}  // namespace hhlab
