// The object engine's channels of the Calmar kinetics; the kinetics, their
// units and conventions are in engine/kinetics/calmar.h.
#pragma once

#include "engine/kinetics/calmar.h"
#include "engine/object/channel.h"

namespace hhlab {

// Generic HH Na: gates mm (activation, alpha a*, beta b*) and hh
// (inactivation, alpha c*, beta d* in the inverse form); I = gNa m^3 h (V - VNa).
class TCalmarNa final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

// Squid delayed rectifier: gate nn; I = gK n^4 (V - VK).
class TCalmarK final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double n, double, double) const override;
  void SteadyState() override;
};

// Resurgent Na ("Zastek"): gates mmR, hhR with u = V[mV] - Tr_NaR;
// I = gNaR m^3 h (V - VNaR).
class TCalmarNaR final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double m, double h, double) const override;
  void SteadyState() override;
};

}  // namespace hhlab
