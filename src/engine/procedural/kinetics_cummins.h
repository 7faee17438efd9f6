// Cummins family kinetics (nociceptive DRG neuron): Boltzmann steady states
// with Gaussian-shaped time constants. u in mV, no model shift; times in ms.
// The KD rows also serve the KD current of every family except Lyle.
#pragma once

#include "core/rate_forms.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// Time constant base + A exp(-((u + u0) k)^2): a floor with a Gaussian bump.
inline double GaussTau(double base, double A, double u, double u0, double k) {
  const double y = (u + u0) * k;
  return base + A * ExpClamp(-y * y);
}

// Na activation at w = u - NaThreshShift, fast and slow inactivation.
inline GateRates CumNaM(double w) { return {GaussTau(0.12, 0.75, w, 40.35, 0.0635), Boltzmann(-(w + 41.35) / 4.75)}; }
inline GateRates CumNaH(double u) { return {GaussTau(0.55, 6.5, u, 75, 0.0295), Boltzmann((u + 62) / 4.5)}; }
inline GateRates CumNaI(double u) { return {0.01 + 25 / (1 + ExpClamp((u - 20) / 4.5)), Boltzmann((u + 40) / 1.5)}; }

// Delayed rectifier. alpha = 0.001265 y / (1 - exp(-y/10)), y = u + 14.273,
// is 0/0 at y = 0; Vtrap takes its limit 0.01265 there.
inline GateRates CumK(double u) {
  const double alpha = 0.001265 * Vtrap(10, -(u + 14.273));
  const double beta = 0.125 * ExpClamp(-(u + 55) / 2.5);
  return {1 / (alpha + beta) + 1, Boltzmann(-(u + 14.62) / 18.38)};
}

// A-type K.
inline GateRates CumKAActivation(double u) { return {GaussTau(2.5, 5, u, 65, 0.022), Boltzmann(-(u + 28) / 28)}; }
inline GateRates CumKAInactivation(double u) { return {GaussTau(10.5, 100, u, 30, 0.035), Boltzmann((u + 58) / 7)}; }

// Slowly inactivating K (KD of every family but Lyle).
inline GateRates KDActivation(double u) { return {GaussTau(2.5, 5, u, 65, 0.022), Boltzmann(-(u + 39.59) / 14.68)}; }
inline GateRates KDInactivation(double u) { return {7500, Boltzmann((u + 48) / 7)}; }

// T-type Ca.
inline GateRates CumCaTActivation(double u) { return {GaussTau(2.5, 22, u, 68, 0.052), Boltzmann(-(u + 54) / 5.75)}; }
inline GateRates CumCaTInactivation(double u) { return {GaussTau(12.5, 103, u, 58, 0.05), Boltzmann((u + 68) / 6)}; }

// High-threshold Ca: activation, voltage inactivation and a second
// inactivation that keeps 20 % open at strong depolarisation.
inline GateRates CumCaHActivation(double u) { return {GaussTau(0.395, 3.25, u, 31, 0.042), Boltzmann(-(u + 20) / 4.5)}; }
inline GateRates CumCaHInactivation(double u) { return {GaussTau(5, 33.5, u, 30, 0.0395), Boltzmann((u + 20) / 25)}; }
inline GateRates CumCaHSecond(double u) {
  return {GaussTau(75, 225, u, 40, 0.0275), Boltzmann((u + 40) / 10) + 0.2 * Boltzmann(-(u + 5) / 10)};
}

}  // namespace hhlab
