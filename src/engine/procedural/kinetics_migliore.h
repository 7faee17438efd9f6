// Migliore family kinetics (CA1 pyramidal cell): Na with a slow inactivation
// gate ii, a delayed rectifier, and the A-type K current that the procedural
// engine gives every family except Cummins and Lyle. u in mV, no model shift;
// time constants in ms with the floors of the model.
#pragma once

#include "core/rate_forms.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// Na activation at w = u - NaThreshShift.
inline GateRates MigliNaM(double w) {
  const double alpha = 0.4 * Vtrap(7.2, -(w + 30));
  const double beta = 0.124 * Vtrap(7.2, w + 30);
  return {Max(0.5 / (alpha + beta), 0.02), alpha / (alpha + beta)};
}

// Na fast inactivation.
inline GateRates MigliNaH(double u) {
  const double alpha = 0.03 * Vtrap(1.5, -(u + 45));
  const double beta = 0.01 * Vtrap(1.5, u + 45);
  return {Max(0.5 / (alpha + beta), 0.5), Boltzmann((u + 50) / 4)};
}

// Residual level of the slow inactivation gate at depolarised potentials:
// 0.5 in the step; the steady state at a run start uses 0.8.
inline constexpr double kMigliIiStepFloor = 0.5;
inline constexpr double kMigliIiRestFloor = 0.8;

// Na slow inactivation; floor is the level ii tends to at depolarisation.
inline GateRates MigliNaI(double u, double floor) {
  const double e = ExpClamp((u + 58) / 2);
  const double tau = 3000 * ExpClamp(0.09 * (u + 60)) / (1 + ExpClamp(0.45 * (u + 60)));
  return {Max(tau, 10), (1 + floor * e) / (1 + e)};
}

// Delayed rectifier.
inline GateRates MigliK(double u) {
  const double a = ExpClamp(-0.11 * (u - 13));
  return {Max(50 * ExpClamp(-0.08 * (u - 13)) / (1 + a), 2), 1 / (1 + a)};
}

// A-type K: activation nA and inactivation lA.
inline GateRates MigliKAActivation(double u) {
  const double zeta = 1 / (1 + ExpClamp((u + 40) / 5));
  const double c = 1 + ExpClamp(-0.038 * (u - 11) * (1.5 + zeta));
  const double tau = 4 * ExpClamp(-0.038 * (u - 11) * (0.825 + zeta)) / c;
  return {Max(tau, 0.1), 1 / c};
}

inline GateRates MigliKAInactivation(double u) {
  return {Max(0.26 * (u + 50), 2), Boltzmann(0.11 * (u + 56))};
}

}  // namespace hhlab
