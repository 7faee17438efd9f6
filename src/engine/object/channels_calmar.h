// The object engine's channels of the Calmar kinetics; the kinetics, their
// units and conventions are in engine/kinetics/calmar.h.
#pragma once

#include "engine/kinetics/calmar.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TCalmarNa::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNa);
}

inline double TCalmarNa::Current() {
  NeuronState& s = S();
  const TwoGateRates r = CalmarNaRates(P(), V_mV());
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, 0) * P().gNa * (s.V - P().VNa);
}

inline double TCalmarK::Fraction(double n, double, double) const {
  return IntPower(4, n) * Unblocked(P().IfBlockK);
}

inline double TCalmarK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), CalmarKRates(P(), V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VK);
}

inline double TCalmarNaR::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNaR);
}

inline double TCalmarNaR::Current() {
  NeuronState& s = S();
  const TwoGateRates r = ZastekNaRRates(P(), V_mV());
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNaR);
}

}  // namespace hhlab
