// The object engine's channels of the Lyle kinetics; the kinetics, their
// units and conventions are in engine/kinetics/lyle.h.
#pragma once

#include "engine/kinetics/lyle.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TLyleNa::Fraction(double p, double, double) const { return Unblocked(P().IfBlockNa) * p; }

inline double TLyleNa::Current() {
  NeuronState& s = S();
  LyleNaAdvance(p_, LyleNaRatesAt(V_mV(), P().NaThreshShift), 1000.0 * dt());
  s.mm = p_.P1;
  s.hh = 1.0;
  return Fraction(p_.P1, 0, 0) * P().gNa * (s.V - P().VNa);
}

inline double TLyleK::Fraction(double n, double y, double) const { return n * y * Unblocked(P().IfBlockK); }

inline double TLyleK::Current() {
  NeuronState& s = S();
  const LyleKRates r = LyleKRatesAt(V_mV(), P().FoverRT);
  Relax(s.nn, dt(), r.n);
  Relax(s.yK, dt(), r.y);
  return Fraction(s.nn, s.yK, 0) * P().gK * (s.V - P().VKdr);
}

inline double TLyleKA::Fraction(double n, double l, double) const {
  return IntPower(4, n) * IntPower(3, l) * Unblocked(P().IfBlockKA);
}

inline double TLyleKA::Current() {
  NeuronState& s = S();
  const LyleKARates r = LyleKARatesAt(V_mV(), P().FoverRT);
  Relax(s.nA, dt(), r.n);
  Relax(s.lA, dt(), r.l);
  return Fraction(s.nA, s.lA, 0) * P().gKA * (s.V - P().VK);
}

inline double TLyleKM::Fraction(double n, double, double) const { return n * n * Unblocked(P().IfBlockKM); }

inline double TLyleKM::Current() {
  NeuronState& s = S();
  Relax(s.nM, dt(), LyleKMRatesAt(V_mV(), P().FoverRT));
  return Fraction(s.nM, 0, 0) * P().gKM * (s.V - P().VKM);
}

inline double TLyleKD::Fraction(double x, double y, double) const {
  return IntPower(4, x * y) * Unblocked(P().IfBlockKD);
}

inline double TLyleKD::Current() {
  NeuronState& s = S();
  const LyleKDRates r = LyleKDRatesAt(V_mV(), P().FoverRT);
  Relax(s.xD, dt(), r.x);
  Relax(s.yD, dt(), r.y);
  return Fraction(s.xD, s.yD, 0) * P().gKD * (s.V - P().VKD);
}

inline double TLyleH::Fraction(double, double m, double) const { return Unblocked(P().IfBlockH) * m; }

inline double TLyleH::Current() {
  NeuronState& s = S();
  Relax(s.mH, dt(), LyleHRatesAt(V_mV(), P().FoverRT));
  return Fraction(0, s.mH, 0) * P().gH * (s.V - P().VH);
}

inline double TLyleNaR::Fraction(double m, double h, double) const {
  return m * m * IntPower(3, h) * Unblocked(P().IfBlockNa);
}

inline double TLyleNaR::Current() {
  NeuronState& s = S();
  const LyleNaRRates r = LyleNaRRatesAt(V_mV(), P().FoverRT);
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  if (P().IfMinf == 1) s.mmR = r.m.inf;
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNa);
}

}  // namespace hhlab
