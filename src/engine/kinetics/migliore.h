// Migliore's hippocampal channels: a Na channel with fast activation and
// inactivation and a slow inactivation that never closes more than half the
// channels, and a delayed rectifier. Time constants carry lower bounds.
//
// Rate functions take x = V[mV] with no model shift; NaThreshShift (mV)
// shifts the Na activation only. Reversals: Na at VNa, K at VKdr.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Na: activation m (tau >= 0.02 ms), inactivation h (tau >= 0.5 ms), slow
// inactivation i (tau >= 10 ms, i_inf -> 0.5 at depolarisation).
struct MigliNaRates {
  GateRates m, h, i;
};
inline MigliNaRates MigliNaRatesAt(double x_mV, double NaThreshShift) {
  const double xm = x_mV - NaThreshShift;
  const double alpha_m = 0.4 * ExpRatio(-(xm + 30), 7.2);
  const double beta_m = 0.124 * ExpRatio(xm + 30, 7.2);
  const double alpha_h = 0.03 * ExpRatio(-(x_mV + 45), 1.5);
  const double beta_h = 0.01 * ExpRatio(x_mV + 45, 1.5);
  const double ei = ExpClamp((x_mV + 58) / 2);
  const double tau_i = 3000.0 * ExpClamp(0.09 * (x_mV + 60)) / (1.0 + ExpClamp(0.45 * (x_mV + 60)));
  return {{Max(0.5 / (alpha_m + beta_m), 0.02), alpha_m / (alpha_m + beta_m)},
          {Max(0.5 / (alpha_h + beta_h), 0.5), 1.0 / (1.0 + ExpClamp((x_mV + 50) / 4))},
          {Max(tau_i, 10.0), (1.0 + 0.5 * ei) / (1.0 + ei)}};
}

// Delayed-rectifier activation (tau >= 2 ms).
inline GateRates MigliKRatesAt(double x_mV) {
  const double a = ExpClamp(-0.11 * (x_mV - 13));
  const double b = ExpClamp(-0.08 * (x_mV - 13));
  return {Max(50.0 * b / (1.0 + a), 2.0), 1.0 / (1.0 + a)};
}

}  // namespace hhlab
