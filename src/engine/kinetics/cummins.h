// Cummins' DRG-neuron channels: fast Na with slow inactivation, delayed
// rectifier, A-type and slowly inactivating D-type K, T-type and high-threshold
// Ca, and the resurgent Na of the "Cummins" variant (used by every family but
// Lyle and Chow when NaR_type = "Cummins").
//
// Rate functions take x = V[mV] with no model shift; most gates are given by a
// bell-shaped time constant (ms) and a Boltzmann steady state. Reversals: Na at
// VNa, resurgent Na at VNaR, delayed rectifier at VKdr, KA and KD at VK, Ca at
// the fixed 0.12 V.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Bell-shaped time constant A exp(-(k (x + x0))^2) + c, ms.
inline double BellTau(double A, double k, double x0, double c, double x_mV) {
  const double z = k * (x_mV + x0);
  return A * ExpClamp(-z * z) + c;
}

// Fast Na: activation m (shifted by NaThreshShift, mV), inactivation h,
// slow inactivation i.
struct CumNaRates {
  GateRates m, h, i;
};
inline CumNaRates CumNaRatesAt(double x_mV, double NaThreshShift) {
  const double xm = x_mV - NaThreshShift;
  return {{BellTau(0.75, 0.0635, 40.35, 0.12, xm), Boltzmann(-(xm + 41.35) / 4.75)},
          {BellTau(6.5, 0.0295, 75, 0.55, x_mV), Boltzmann((x_mV + 62) / 4.5)},
          {25.0 / (1.0 + ExpClamp((x_mV - 20) / 4.5)) + 0.01, Boltzmann((x_mV + 40) / 1.5)}};
}

// Resurgent Na, every rate in the inverse form A / (exp((B - u)/C) - D),
// u = x - Tr_NaR.
struct CumNaRRates {
  GateRates m, h;
};
inline CumNaRRates CumNaRRatesAt(const NeuronProperties& P, double x_mV) {
  const double u = x_mV - P.Tr_NaR;
  const double alpha_m = P.a1NaR * InvExpA(P.a2NaR - u, P.a3NaR, P.a4NaR);
  const double beta_m = P.b1NaR * InvExpA(P.b2NaR - u, P.b3NaR, P.b4NaR);
  const double alpha_h = P.c1NaR * InvExpA(P.c2NaR - u, P.c3NaR, P.c4NaR);
  const double beta_h = P.d1NaR * InvExpA(P.d2NaR - u, P.d3NaR, P.d4NaR);
  return {FromAlphaBeta(alpha_m, beta_m), FromAlphaBeta(alpha_h, beta_h)};
}

// Delayed-rectifier activation: alpha_n = 0.001265 (x + 14.273) /
// (1 - exp(-(x + 14.273)/10)) has a removable singularity at x = -14.273 mV
// (limit 0.01265), taken by ExpRatio; n_inf is a Boltzmann of its own.
inline double CumKAlpha(double x_mV) { return 0.001265 * ExpRatio(-(x_mV + 14.273), 10); }
inline GateRates CumKRatesAt(double x_mV) {
  const double alpha = CumKAlpha(x_mV);
  const double beta = 0.125 * ExpClamp(-(x_mV + 55) / 2.5);
  return {1.0 / (alpha + beta) + 1.0, Boltzmann(-(x_mV + 14.62) / 18.38)};
}

// A-type K: activation n, inactivation l.
struct CumKARates {
  GateRates n, l;
};
inline CumKARates CumKARatesAt(double x_mV) {
  return {{BellTau(5, 0.022, 65, 2.5, x_mV), Boltzmann(-(x_mV + 28) / 28)},
          {BellTau(100, 0.035, 30, 10.5, x_mV), Boltzmann((x_mV + 58) / 7)}};
}

// D-type K: activation x, inactivation y with tau = 7.5 s.
struct CumKDRates {
  GateRates x, y;
};
inline CumKDRates CumKDRatesAt(double x_mV) {
  return {{BellTau(5, 0.022, 65, 2.5, x_mV), Boltzmann(-(x_mV + 39.59) / 14.68)},
          {7500.0, Boltzmann((x_mV + 48) / 7)}};
}

// T-type Ca: activation m, inactivation h.
struct CumCaTRates {
  GateRates m, h;
};
inline CumCaTRates CumCaTRatesAt(double x_mV) {
  return {{BellTau(22, 0.052, 68, 2.5, x_mV), Boltzmann(-(x_mV + 54) / 5.75)},
          {BellTau(103, 0.05, 58, 12.5, x_mV), Boltzmann((x_mV + 68) / 6)}};
}

// High-threshold Ca: activation m, inactivation h, and a slow gate k whose
// steady value falls from 1 (hyperpolarised) to a 0.2 plateau (depolarised).
struct CumCaHRates {
  GateRates m, h, k;
};
inline CumCaHRates CumCaHRatesAt(double x_mV) {
  return {{BellTau(3.25, 0.042, 31, 0.395, x_mV), Boltzmann(-(x_mV + 20) / 4.5)},
          {BellTau(33.5, 0.0395, 30, 5, x_mV), Boltzmann((x_mV + 20) / 25)},
          {BellTau(225, 0.0275, 40, 75, x_mV),
           Boltzmann((x_mV + 40) / 10) + 0.2 * Boltzmann(-(x_mV + 5) / 10)}};
}

}  // namespace hhlab
