// The object engine's channels of the Destexhe kinetics; the kinetics, their
// units and conventions are in engine/kinetics/destexhe.h.
#pragma once

#include "engine/kinetics/destexhe.h"
#include "engine/object/channel.h"

namespace hhlab {

// I = gK n^4 (V - VK).
class TDestexheK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

// I = gKM n (V - VKM).
class TDestexheKM final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

// I = gCaT m^2 h (V - 0.12).
class TDestexheCaT final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

// I = gKCa n (V - VK).
class TKepecsKCa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
