// Afterhyperpolarisation K current, shared by the Calmar, Destexhe, Lyle and
// Cummins families: one voltage-gated slow gate wAHP, I = gAHP w (V - VK).
#pragma once

#include "engine/object/channel.h"

namespace hhlab {

// Time constant (ms) and steady value of wAHP at x (mV).
inline GateRates AHPRates(double x_mV) {
  const double y = x_mV + 35;
  return {2000.0 / (3.3 * ExpClamp(y / 20) + ExpClamp(-y / 20)), 1.0 / (1.0 + ExpClamp(-y / 10))};
}

class TAHP final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double w, double, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
