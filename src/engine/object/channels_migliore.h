// The object engine's channels of the Migliore kinetics; the kinetics, their
// units and conventions are in engine/kinetics/migliore.h.
#pragma once

#include "engine/kinetics/migliore.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TMigliNa::Fraction(double m, double h, double i) const {
  return m * m * m * h * i * Unblocked(P().IfBlockNa);
}

inline double TMigliNa::Current() {
  NeuronState& s = S();
  const MigliNaRates r = MigliNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  Relax(s.ii, dt(), r.i);
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, s.ii) * P().gNa * (s.V - P().VNa);
}

inline double TMigliK::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockK); }

inline double TMigliK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), MigliKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

}  // namespace hhlab
