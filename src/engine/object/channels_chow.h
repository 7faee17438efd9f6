// The object engine's channels of the Chow kinetics; the kinetics, their
// units and conventions are in engine/kinetics/chow.h.
#pragma once

#include "engine/kinetics/chow.h"
#include "engine/object/channel.h"

namespace hhlab {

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
