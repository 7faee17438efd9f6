// The object engine's channels of the Cummins kinetics; the kinetics, their
// units and conventions are in engine/kinetics/cummins.h.
#pragma once

#include "engine/kinetics/cummins.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

namespace hhlab {

// I = gNa m^3 h i (V - VNa).
class TCumNa final : public TChannel {
 public:
  using TChannel::TChannel;
  // Relaxes m, h and i one step of dt toward the rates at the present voltage, then returns the
  // current density. Each call advances the state, so it is called once per step.
  double Current() override;
  // Reads only the given gate values and the block flag, so GTerm can pass the state's mm, hh and
  // ii to form the conductance sum.
  double Fraction(double m, double h, double i) const override;
  // Writes m, h and i at their steady values for the present voltage.
  void SteadyState() override;
};

// I = gNaR m h (V - VNaR).
class TCumNaR final : public TChannel {
 public:
  using TChannel::TChannel;
  // Relaxes mmR and hhR one step and returns the resurgent current density.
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
  // Gate n is cubed and l is taken once; GTerm passes nA and lA.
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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TCumNa::Fraction(double m, double h, double i) const {
  // Unblocked of IfBlockNa scales the whole product, so a blocked channel adds neither current nor
  // conductance.
  return m * m * m * h * i * Unblocked(P().IfBlockNa);
}

inline double TCumNa::Current() {
  NeuronState& s = S();
  const CumNaRates r = CumNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  Relax(s.ii, dt(), r.i);
  // With IfMinf = 1, m is still relaxed but is then overwritten by m_inf, making activation
  // instantaneous while h and i keep their kinetics.
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, s.ii) * P().gNa * (s.V - P().VNa);
}

// First powers of m and h, unlike the cubed m of TCumNa; GTerm supplies mmR and hhR.
inline double TCumNaR::Fraction(double m, double h, double) const { return m * h * Unblocked(P().IfBlockNaR); }

inline double TCumNaR::Current() {
  NeuronState& s = S();
  const CumNaRRates r = CumNaRRatesAt(P(), V_mV());
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNaR);
}

inline double TCumK::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockK); }

inline double TCumK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), CumKRatesAt(V_mV()));
  // The delayed rectifier reverses at VKdr, while KA and KD below use VK.
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

inline double TCumKA::Fraction(double n, double l, double) const {
  return n * n * n * l * Unblocked(P().IfBlockKA);
}

inline double TCumKA::Current() {
  NeuronState& s = S();
  const CumKARates r = CumKARatesAt(V_mV());
  Relax(s.nA, dt(), r.n);
  Relax(s.lA, dt(), r.l);
  return Fraction(s.nA, s.lA, 0) * P().gKA * (s.V - P().VK);
}

inline double TCumKD::Fraction(double x, double y, double) const {
  return x * x * x * y * Unblocked(P().IfBlockKD);
}

inline double TCumKD::Current() {
  NeuronState& s = S();
  const CumKDRates r = CumKDRatesAt(V_mV());
  Relax(s.xD, dt(), r.x);
  Relax(s.yD, dt(), r.y);
  return Fraction(s.xD, s.yD, 0) * P().gKD * (s.V - P().VK);
}

inline double TCumCaT::Fraction(double m, double h, double) const { return m * h * Unblocked(P().IfBlockCaT); }

inline double TCumCaT::Current() {
  NeuronState& s = S();
  const CumCaTRates r = CumCaTRatesAt(V_mV());
  Relax(s.mCaT, dt(), r.m);
  Relax(s.hCaT, dt(), r.h);
  // The reversal kVCa is not read from P(), unlike the reversals of the other channels here.
  return Fraction(s.mCaT, s.hCaT, 0) * P().gCaT * (s.V - kVCa);
}

inline double TCumCaH::Fraction(double m, double h, double k) const {
  return m * h * k * Unblocked(P().IfBlockCaH);
}

inline double TCumCaH::Current() {
  NeuronState& s = S();
  const CumCaHRates r = CumCaHRatesAt(V_mV());
  Relax(s.mCaH, dt(), r.m);
  Relax(s.hCaH, dt(), r.h);
  // k is the third gate and goes in Fraction's third argument, where GTerm also passes kCaH.
  Relax(s.kCaH, dt(), r.k);
  return Fraction(s.mCaH, s.hCaH, s.kCaH) * P().gCaH * (s.V - kVCa);
}

}  // namespace hhlab
