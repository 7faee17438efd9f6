// Lyle family kinetics (CA3 pyramidal cell): Boltzmann-type exponentials
// scaled by z = FoverRT = F/(R T)/1000 (1/mV), so they depend on Temp.
// u in mV, no model shift; rates per ms, times in ms. The four-state Na
// scheme is in four_state_na.h.
#pragma once

#include "core/rate_forms.h"

namespace hhlab {

inline GateRates LyleKActivation(double u, double z) {
  const GateRates r = FromAlphaBeta(0.17 * ExpClamp(2.4 * z * (u + 5)), 0.17 * ExpClamp(-0.6 * z * (u + 5)));
  return {r.tau + 0.8, r.inf};
}
inline GateRates LyleKInactivation(double u, double z) { return {300, Boltzmann(z * (u + 68))}; }

inline GateRates LyleKAActivation(double u, double z) {
  const GateRates r = FromAlphaBeta(0.08 * ExpClamp(2.38 * z * (u + 41)), 0.08 * ExpClamp(-0.42 * z * (u + 41)));
  return {r.tau + 1, r.inf};
}
inline GateRates LyleKAInactivation(double u, double z) {
  const double a = 0.04 * ExpClamp(-3 * z * (u + 49));
  return {1 / (a + 0.04) + 2, a / (a + 0.04)};
}

inline GateRates LyleKM(double u, double z) {
  const GateRates r = FromAlphaBeta(0.003 * ExpClamp(3.6 * z * (u + 45)), 0.003 * ExpClamp(-2.4 * z * (u + 45)));
  return {r.tau + 8, r.inf};
}

inline GateRates LyleKDActivation(double u, double z) { return {1, Boltzmann(-3 * z * (u + 63))}; }
inline GateRates LyleKDInactivation(double u, double z) {
  const double b = 2e-4 * ExpClamp(2.5 * z * (u + 73)) + 2e-4;
  return {1 / b, 2e-4 / b};
}

// Persistent/resurgent Na: I = gNaR m^2 h^3 (V - VNa), with floors on both
// time constants.
inline GateRates LyleNaRActivation(double u, double z) {
  const GateRates r = FromAlphaBeta(0.67 * ExpClamp(3 * z * (u + 34)), 0.67 * ExpClamp(-3 * z * (u + 34)));
  return {Max(5, r.tau), r.inf};
}
inline GateRates LyleNaRInactivation(double u, double z) {
  const GateRates r =
      FromAlphaBeta(0.0023 * ExpClamp(-5.1 * z * (u + 42.5)), 0.0023 * ExpClamp(24.9 * z * (u + 42.5)));
  return {Max(3, r.tau), r.inf};
}

}  // namespace hhlab
