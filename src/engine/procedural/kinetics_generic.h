// Kinetics of the Calmar and Destexhe families in the procedural engine, and
// the slow Na variants used by every family.
//
// The Na gates and the "Zastek"-type slow Na come from the four-coefficient
// rates of the record and are the object engine's functions (TCalmarNa,
// TCalmarNaR). The delayed rectifier has fixed coefficients here: the squid
// rates for Calmar, the Traub rates for Destexhe, both at u' = V[mV] - Vshift.
// Rates per ms, time constants in ms.
#pragma once

#include "core/neuron_properties.h"
#include "engine/object/channels_calmar.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// Squid delayed rectifier at u' (mV from the squid rest).
inline GateRates CalmarKGate(double uShifted) {
  return FromAlphaBeta(0.01 * Vtrap(10, 10 - uShifted), 0.125 * ExpClamp(-uShifted / 80));
}

// Traub delayed rectifier of the Destexhe family at u' = V[mV] - Vshift.
inline GateRates DestexheKGate(double uShifted) {
  return FromAlphaBeta(0.032 * Vtrap(5, 15 - uShifted), 0.5 * ExpClamp((10 - uShifted) / 40));
}

// Slow Na of NaR_type "Cummins": every rate of the record in the inverse
// form 1/(exp(x/s) - d), at u' = V[mV] - Tr_NaR.
inline TwoGateRates CumminsNaRGates(const NeuronProperties& P, double x_mV) {
  const double u = x_mV - P.Tr_NaR;
  const double alpha_m = P.a1NaR * RateB(P.a4NaR, P.a3NaR, P.a2NaR - u);
  const double beta_m = P.b1NaR * RateB(P.b4NaR, P.b3NaR, P.b2NaR - u);
  const double alpha_h = P.c1NaR * RateB(P.c4NaR, P.c3NaR, P.c2NaR - u);
  const double beta_h = P.d1NaR * RateB(P.d4NaR, P.d3NaR, P.d2NaR - u);
  return {FromAlphaBeta(alpha_m, beta_m), FromAlphaBeta(alpha_h, beta_h)};
}

}  // namespace hhlab
