// Lyle's CA1 pyramidal-cell channels: a four-state kinetic Na channel, the
// delayed rectifier, A-type, M-type and D-type K, the H current and a
// persistent/resurgent Na.
//
// Rate functions take x = V[mV] with no model shift and return rates per ms.
// Most rates are Boltzmann exponentials of F (x - x_half) with F = FoverRT
// (F/RT per mV, set when the neuron is initialised), so they depend on Temp.
// Reversals: Na at VNa (the resurgent Na too), delayed rectifier at VKdr,
// KA at VK, KM at VKM, KD at VKD, H at VH.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// ---- Four-state Na ------------------------------------------------------

// Transition rate R(b, c, d, a) = 1 / (a + 1/s) with
// s = exp((x - b - 1000 NaThreshShift)/c) + 1/(d - a) (the second term absent
// when d = 888); R = 0 when s = 0. NaThreshShift is in V for this channel.
inline double LyleNaTransition(double x_mV, double NaThreshShift, double b, double c, double d,
                               double a) {
  double s = ExpClamp((x_mV - b - 1000.0 * NaThreshShift) / c);
  if (d != 888) s += 1.0 / (d - a);
  if (s == 0) return 0.0;
  return 1.0 / (a + 1.0 / s);
}

// Rates between the four states (1/ms); state 1 is open.
struct LyleNaRates {
  double r12, r13, r14, r23, r31, r34, r41;
};

inline LyleNaRates LyleNaRatesAt(double x_mV, double NaThreshShift) {
  auto R = [&](double b, double c, double d, double a) {
    return LyleNaTransition(x_mV, NaThreshShift, b, c, d, a);
  };
  return {3.0,
          R(-51, -2, 888, 1.0 / 3),
          R(-57, -2, 888, 1.0 / 3),
          R(-53, -1, 100, 1),
          R(-42, 1, 888, 1.0 / 3),
          R(-60, -1, 100, 1),
          R(-51, 1, 888, 1.0 / 3)};
}

// Occupancies of the four states.
struct LyleNaOccupancy {
  double P1 = 0, P2 = 0, P3 = 0, P4 = 0;
};

// Stationary occupancies of the scheme at the given rates.
LyleNaOccupancy LyleNaSteadyOccupancy(const LyleNaRates& q);

// One explicit step of h ms, states 1, 2, 3 updated in place (a later state
// sees the already updated earlier ones), P4 closing the sum to 1.
inline void LyleNaAdvance(LyleNaOccupancy& p, const LyleNaRates& q, double h) {
  p.P1 += h * (q.r31 * p.P3 + q.r41 * p.P4) - p.P1 * h * (q.r12 + q.r13 + q.r14);
  p.P2 += h * (q.r12 * p.P1) - p.P2 * h * q.r23;
  p.P3 += h * (q.r13 * p.P1 + q.r23 * p.P2) - p.P3 * h * (q.r31 + q.r34);
  p.P4 = 1.0 - p.P1 - p.P2 - p.P3;
}

// ---- Gated channels -------------------------------------------------------

// Gate with alpha and beta (1/ms) and a floor added to its time constant (ms).
inline GateRates FromAlphaBetaPlus(double alpha, double beta, double tauOffset) {
  GateRates r = FromAlphaBeta(alpha, beta);
  r.tau += tauOffset;
  return r;
}

// Delayed rectifier: activation n, slow inactivation y.
struct LyleKRates {
  GateRates n, y;
};
inline LyleKRates LyleKRatesAt(double x_mV, double F) {
  const double z = F * (x_mV + 5);
  return {FromAlphaBetaPlus(0.17 * ExpClamp(2.4 * z), 0.17 * ExpClamp(-0.6 * z), 0.8),
          {300.0, 1.0 / (1.0 + ExpClamp(F * (x_mV + 68)))}};
}

// A-type K: activation n, inactivation l.
struct LyleKARates {
  GateRates n, l;
};
inline LyleKARates LyleKARatesAt(double x_mV, double F) {
  const double zn = 2.8 * F * (x_mV + 41);
  return {FromAlphaBetaPlus(0.08 * ExpClamp(0.85 * zn), 0.08 * ExpClamp(-0.15 * zn), 1.0),
          FromAlphaBetaPlus(0.04 * ExpClamp(-3.0 * F * (x_mV + 49)), 0.04, 2.0)};
}

// M-type K activation.
inline GateRates LyleKMRatesAt(double x_mV, double F) {
  const double z = 6.0 * F * (x_mV + 45);
  return FromAlphaBetaPlus(0.003 * ExpClamp(0.6 * z), 0.003 * ExpClamp(-0.4 * z), 8.0);
}

// D-type K: fast activation x, very slow inactivation y.
struct LyleKDRates {
  GateRates x, y;
};
inline LyleKDRates LyleKDRatesAt(double x_mV, double F) {
  return {{1.0, 1.0 / (1.0 + ExpClamp(-3.0 * F * (x_mV + 63)))},
          FromAlphaBeta(0.0002, 0.0002 * ExpClamp(2.5 * F * (x_mV + 73)))};
}

// H activation (opens on hyperpolarisation).
inline GateRates LyleHRatesAt(double x_mV, double F) {
  return {180.0, 1.0 / (1.0 + ExpClamp(2.0 * F * (x_mV + 98)))};
}

// Persistent/resurgent Na: activation m (tau >= 5 ms), inactivation h (tau >= 3 ms).
struct LyleNaRRates {
  GateRates m, h;
};
inline LyleNaRRates LyleNaRRatesAt(double x_mV, double F) {
  const double zm = 6.0 * F * (x_mV + 34);
  GateRates m = FromAlphaBeta(0.67 * ExpClamp(0.5 * zm), 0.67 * ExpClamp(-0.5 * zm));
  m.tau = Max(m.tau, 5.0);
  const double zh = -30.0 * F * (x_mV + 42.5);
  GateRates h = FromAlphaBeta(0.0023 * ExpClamp(0.17 * zh), 0.0023 * ExpClamp(-0.83 * zh));
  h.tau = Max(h.tau, 3.0);
  return {m, h};
}

// ---- Channel classes --------------------------------------------------------

}  // namespace hhlab
