// Squid-axon kinetics (Hodgkin & Huxley 1952) in the generic four-coefficient
// form, and the resurgent Na variant "Zastek".
//
// The membrane variable of the rate functions is u = V[mV] - Vshift (the
// squid convention puts rest at u = 0 with Vshift = -60 mV); rates are per ms.
// TCalmarNa also serves the Destexhe family with its own coefficients.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Activation and inactivation gates of a Na-type channel.
struct TwoGateRates {
  GateRates m, h;
};

// Generic four-coefficient Na rates at x (mV).
inline TwoGateRates CalmarNaRates(const NeuronProperties& P, double x_mV) {
  const double u = x_mV - P.Vshift;
  const double um = u - P.NaThreshShift;  // the extra shift moves activation only
  const double alpha_m = P.a1Na * Rate(P.a2Na - um, P.a3Na, P.a4Na);
  const double beta_m = P.b1Na * Rate(P.b2Na - um, P.b3Na, P.b4Na);
  const double alpha_h = P.c1Na * Rate(P.c2Na - u, P.c3Na, P.c4Na);
  const double beta_h = P.d1Na * InvExpA(P.d2Na - u, P.d3Na, P.d4Na);
  return {FromAlphaBeta(alpha_m, beta_m), FromAlphaBeta(alpha_h, beta_h)};
}

// Squid K activation at x (mV).
inline GateRates CalmarKRates(const NeuronProperties& P, double x_mV) {
  const double u = x_mV - P.Vshift;
  const double alpha_n = P.a1K * ExpRatio(P.a2K - u, P.a3K);
  const double beta_n = P.b1K * ExpClamp((P.b2K - u) / P.b3K);
  return FromAlphaBeta(alpha_n, beta_n);
}

// Resurgent Na ("Zastek" form) at x (mV).
inline TwoGateRates ZastekNaRRates(const NeuronProperties& P, double x_mV) {
  const double u = x_mV - P.Tr_NaR;
  const double alpha_m = P.a1NaR * Rate(P.a2NaR - u, P.a3NaR, P.a4NaR);
  const double beta_m = P.b1NaR * Rate(P.b2NaR - u, P.b3NaR, P.b4NaR);
  const double alpha_h = P.c1NaR * Rate(P.c2NaR - u, P.c3NaR, P.c4NaR);
  const double beta_h = P.d1NaR * InvExpA(P.d2NaR - u, P.d3NaR, P.d4NaR);
  return {FromAlphaBeta(alpha_m, beta_m), FromAlphaBeta(alpha_h, beta_h)};
}

}  // namespace hhlab
