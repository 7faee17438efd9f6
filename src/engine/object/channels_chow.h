// Chow and White's channels: a Na channel with instantaneous activation and a
// fast inactivation, and a delayed rectifier with n^4 kinetics.
//
// Rate functions take x = V[mV] with no model shift. NaThreshShift enters the
// Na activation multiplied by 1000 (it is held in V for this family).
// Reversals: Na at VNa, K at VKdr.
#pragma once

#include "engine/object/channel.h"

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

// I = gNa m_inf^3 h (V - VNa).
class TChowNa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

// I = gK n^4 (V - VKdr).
class TChowK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
