// Kinetics of the currents the procedural engine gives every active family:
// M-type K, KD (kinetics_cummins.h), high- and low-threshold Ca, the
// Ca-activated K, the H current, AHP, the burst current and the persistent Na.
// u in mV, no model shift; rates per ms, times in ms.
#pragma once

#include <cmath>

#include "core/neuron_properties.h"
#include "core/rate_forms.h"
#include "engine/object/channel_ahp.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// M-type K (all families but Lyle).
inline GateRates KMGate(double u) { return FromAlphaBeta(1e-4 * Vtrap(9, -u - 30), 1e-4 * Vtrap(9, u + 30)); }

// High-threshold Ca (all families but Cummins): I = g m^2 h (V - ECa).
inline GateRates CaHActivation(double u) {
  return FromAlphaBeta(0.055 * Vtrap(3.8, -u - 27), 0.94 * ExpClamp(-(u + 75) / 17));
}
inline GateRates CaHInactivation(double u) {
  return FromAlphaBeta(4.57e-4 * ExpClamp(-(u + 13) / 50), 0.0065 / (1 + ExpClamp(-(u + 15) / 28)));
}

// Low-threshold Ca (all families but Cummins): I = g m^2 h (V - 0.12).
inline GateRates CaTActivation(double u) {
  return {0.612 + 1 / (ExpClamp(-(u + 132) / 16.7) + ExpClamp((u + 16.8) / 18.2)), Boltzmann(-(u + 57) / 6.2)};
}
inline GateRates CaTInactivation(double u) { return {28 + ExpClamp(-(u + 22) / 10.5), Boltzmann((u + 81) / 4)}; }

// Fixed Ca reversal of the low-threshold current and of the Cummins Ca currents, V.
inline constexpr double kVCaFixed = 0.12;

// Nernst potential of Ca (V) at the inner concentration Ca (mM), never
// below Ca_rest.
inline double NernstCa(const NeuronProperties& P, double Ca) {
  return P.Rgas * P.Temp / (2 * P.Faraday) * std::log(P.CaOut / Max(P.Ca_rest, Ca));
}

// Ca-activated K: a Ca-driven binding (Ca in mM) and a voltage gate that
// the same variable nKCa relaxes toward in turn.
inline GateRates KCaCalcium(double Ca) {
  const double c2 = 2000 * Ca * Ca;
  return {1 / (c2 + 0.002), c2 / (c2 + 0.002)};
}
inline GateRates KCaVoltage(double u) {
  const double y = (u + 55) / 30;
  return {200 / (ExpClamp(-y) + ExpClamp(y)), Boltzmann(-(u + 35) / 6.5)};
}

// H current gate (the Lyle kinetics, all families), z = FoverRT (1/mV).
inline GateRates HGate(double u, double z) { return {180, Boltzmann(2 * z * (u + 98))}; }

// Persistent Na activation, instantaneous.
inline double NaPInf(double u) { return Boltzmann(-(u + 57.7) / 7.7); }

// Burst current gate: relaxes with 100 ms toward tau1 during a spike, else toward 0.
inline constexpr double kBstTau = 100;  // ms

}  // namespace hhlab
