// Destexhe's thalamocortical channels beside the Traub-type Na (which is
// TCalmarNa with the Destexhe coefficients): delayed rectifier, slow M-type K,
// T-type Ca, and Kepecs and Wang's Ca-activated K in its voltage-only form.
//
// Rate functions take x = V[mV] with no model shift (the Na shift Vshift does
// not apply here) and return rates per ms. Reversals: K and KCa at VK, KM at
// VKM, CaT at the fixed 0.12 V.
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Delayed-rectifier activation.
inline GateRates DestexheKRatesAt(double x_mV) {
  return FromAlphaBeta(0.032 * ExpRatio(15 - x_mV, 5), 0.5 * ExpClamp((10 - x_mV) / 40));
}

// M-type K activation; both rates pass their removable singularity at -30 mV,
// where each is 0.0001 * 9 = 0.0009 per ms.
inline double DestexheKMAlpha(double x_mV) { return 0.0001 * ExpRatio(-x_mV - 30, 9); }
inline double DestexheKMBeta(double x_mV) { return 0.0001 * ExpRatio(x_mV + 30, 9); }
inline GateRates DestexheKMRatesAt(double x_mV) {
  return FromAlphaBeta(DestexheKMAlpha(x_mV), DestexheKMBeta(x_mV));
}

// T-type Ca: activation m, inactivation h.
struct DestexheCaTRates {
  GateRates m, h;
};
inline DestexheCaTRates DestexheCaTRatesAt(double x_mV) {
  const double tau_m = 1.0 / (ExpClamp(-(x_mV + 132) / 16.7) + ExpClamp((x_mV + 16.8) / 18.2)) + 0.612;
  const double tau_h = ExpClamp(-(x_mV + 22) / 10.5) + 28;
  return {{tau_m, 1.0 / (1.0 + ExpClamp(-(x_mV + 57) / 6.2))},
          {tau_h, 1.0 / (1.0 + ExpClamp((x_mV + 81) / 4))}};
}

// Ca-activated K gate; in this form it depends on voltage only, not on Ca.
inline GateRates KepecsKCaRatesAt(double x_mV) {
  const double y = (x_mV + 55) / 30;
  return {200.0 / (ExpClamp(-y) + ExpClamp(y)), 1.0 / (1.0 + ExpClamp(-(x_mV + 35) / 6.5))};
}

}  // namespace hhlab
