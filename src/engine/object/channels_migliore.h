// The object engine's channels of the Migliore kinetics; the kinetics, their
// units and conventions are in engine/kinetics/migliore.h.
#pragma once

#include "engine/kinetics/migliore.h"
#include "engine/object/channel.h"

namespace hhlab {

// I = gNa m^3 h i (V - VNa).
class TMigliNa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double i) const override;
  void SteadyState() override;
};

// I = gK n (V - VKdr).
class TMigliK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
