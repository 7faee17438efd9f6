// Kinetics of the currents the procedural engine gives every active family.
// M-type K, low-threshold Ca, the voltage dependence of the Ca-activated K and
// the H gate are the object engine's Destexhe, Kepecs-Wang and Lyle rate
// functions; KD (all families but Lyle) is the Cummins one. Here are those
// that only the procedural engine has: the high-threshold Ca with its Nernst
// reversal, the Ca binding of the Ca-activated K, the persistent Na and the
// burst current. u in mV, no model shift; rates per ms, times in ms.
#pragma once

#include <cmath>

#include "core/neuron_properties.h"
#include "core/rate_forms.h"
#include "engine/kinetics/ahp.h"
#include "engine/kinetics/cummins.h"
#include "engine/kinetics/destexhe.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/reversals.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// High-threshold Ca (all families but Cummins): I = g m^2 h (V - ECa).
inline GateRates CaHActivation(double u) {
  return FromAlphaBeta(0.055 * Vtrap(3.8, -u - 27), 0.94 * ExpClamp(-(u + 75) / 17));
}
inline GateRates CaHInactivation(double u) {
  return FromAlphaBeta(4.57e-4 * ExpClamp(-(u + 13) / 50), 0.0065 / (1 + ExpClamp(-(u + 15) / 28)));
}

// Nernst potential of Ca (V) at the inner concentration Ca (mM), never
// below Ca_rest.
inline double NernstCa(const NeuronProperties& P, double Ca) {
  return P.Rgas * P.Temp / (2 * P.Faraday) * std::log(P.CaOut / Max(P.Ca_rest, Ca));
}

// Ca binding of the Ca-activated K (Ca in mM); the same gate nKCa then
// relaxes toward its voltage dependence (KepecsKCaRatesAt).
inline GateRates KCaCalcium(double Ca) {
  const double c2 = 2000 * Ca * Ca;
  return {1 / (c2 + 0.002), c2 / (c2 + 0.002)};
}

// Persistent Na activation, instantaneous.
inline double NaPInf(double u) { return Boltzmann(-(u + 57.7) / 7.7); }

// Burst current gate: relaxes with 100 ms toward tau1 during a spike, else toward 0.
inline constexpr double kBstTau = 100;  // ms

}  // namespace hhlab
