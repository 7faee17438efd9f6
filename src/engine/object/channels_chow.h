// The object engine's channels of the Chow kinetics; the kinetics, their
// units and conventions are in engine/kinetics/chow.h.
#pragma once

#include "engine/kinetics/chow.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TChowNa::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNa);
}

inline double TChowNa::Current() {
  NeuronState& s = S();
  const ChowNaRates r = ChowNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.hh, dt(), r.h);
  s.mm = r.m_inf;
  // The block factor is applied in Fraction and once more here; for a flag of
  // 0 or 1 that is the same as applying it once.
  return Fraction(s.mm, s.hh, 0) * P().gNa * (s.V - P().VNa) * Unblocked(P().IfBlockNa);
}

inline double TChowK::Fraction(double n, double, double) const { return IntPower(4, n) * Unblocked(P().IfBlockK); }

inline double TChowK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), ChowKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

}  // namespace hhlab
