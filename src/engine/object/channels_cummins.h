// The object engine's channels of the Cummins kinetics; the kinetics, their
// units and conventions are in engine/kinetics/cummins.h.
#pragma once

#include "engine/kinetics/cummins.h"
#include "engine/object/channel.h"

namespace hhlab {

// I = gNa m^3 h i (V - VNa).
class TCumNa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double i) const override;
  void SteadyState() override;
};

// I = gNaR m h (V - VNaR).
class TCumNaR final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

// I = gK n (V - VKdr).
class TCumK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

// I = gKA n^3 l (V - VK).
class TCumKA final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double l, double) const override;
  void SteadyState() override;
};

// I = gKD x^3 y (V - VK).
class TCumKD final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double x, double y, double) const override;
  void SteadyState() override;
};

// I = gCaT m h (V - 0.12).
class TCumCaT final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

// I = gCaH m h k (V - 0.12).
class TCumCaH final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double k) const override;
  void SteadyState() override;
};

}  // namespace hhlab
