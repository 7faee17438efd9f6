// Chow and White's channels: a Na channel with instantaneous activation and a
// fast inactivation, and a delayed rectifier with n^4 kinetics.
//
// Rate functions take x = V[mV] with no model shift. NaThreshShift enters the
// Na activation multiplied by 1000 (it is held in V for this family).
// Reversals: Na at VNa, K at VKdr.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Na: steady activation (instantaneous) and inactivation h.
struct ChowNaRates {
  double m_inf;
  GateRates h;
};
inline ChowNaRates ChowNaRatesAt(double x_mV, double NaThreshShift) {
  const double xm = x_mV - 1000.0 * NaThreshShift;
  return {1.0 / (1.0 + ExpClamp(-0.08 * (xm + 26))),
          {0.6 / (1.0 + ExpClamp(-0.12 * (x_mV + 67))), 1.0 / (1.0 + ExpClamp(0.13 * (x_mV + 38)))}};
}

// Delayed-rectifier activation.
inline GateRates ChowKRatesAt(double x_mV) {
  return {2.0 / (1.0 + ExpClamp(0.045 * (x_mV - 50))) + 0.5,
          1.0 / (1.0 + ExpClamp(-0.045 * (x_mV + 10)))};
}

}  // namespace hhlab
