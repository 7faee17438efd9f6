// The object engine's channels of the Lyle kinetics; the kinetics, their
// units and conventions are in engine/kinetics/lyle.h.
#pragma once

#include "engine/kinetics/lyle.h"
#include "engine/object/channel.h"

namespace hhlab {

// Four-state Na; the occupancies live in the channel. It writes mm := P1 and
// hh := 1 so that the generic Na gate product reads the open probability.
// I = gNa P1 (V - VNa).
class TLyleNa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double p, double, double) const override;
  void SteadyState() override;
  const LyleNaOccupancy& Occupancy() const { return p_; }

 private:
  LyleNaOccupancy p_;  // all 0 (no open channel) until SteadyState runs
};

// I = gK n y (V - VKdr).
class TLyleK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double y, double) const override;
  void SteadyState() override;
};

// I = gKA n^4 l^3 (V - VK).
class TLyleKA final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double l, double) const override;
  void SteadyState() override;
};

// I = gKM n^2 (V - VKM).
class TLyleKM final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

// I = gKD (x y)^4 (V - VKD).
class TLyleKD final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double x, double y, double) const override;
  void SteadyState() override;
};

// I = gH m (V - VH). Its Fraction reads the gate from the second argument.
class TLyleH final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double, double m, double) const override;
  void SteadyState() override;
};

// I = gNaR m^2 h^3 (V - VNa), blocked together with the fast Na (IfBlockNa).
class TLyleNaR final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
