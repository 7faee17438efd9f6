// The object engine's channels of the Destexhe kinetics; the kinetics, their
// units and conventions are in engine/kinetics/destexhe.h.
#pragma once

#include "engine/kinetics/destexhe.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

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

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TDestexheK::Fraction(double n, double, double) const {
  return IntPower(4, n) * Unblocked(P().IfBlockK);
}

inline double TDestexheK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), DestexheKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VK);
}

inline double TDestexheKM::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockKM); }

inline double TDestexheKM::Current() {
  NeuronState& s = S();
  Relax(s.nM, dt(), DestexheKMRatesAt(V_mV()));
  return Fraction(s.nM, 0, 0) * P().gKM * (s.V - P().VKM);
}

inline double TDestexheCaT::Fraction(double m, double h, double) const {
  return m * m * h * Unblocked(P().IfBlockCaT);
}

inline double TDestexheCaT::Current() {
  NeuronState& s = S();
  const DestexheCaTRates r = DestexheCaTRatesAt(V_mV());
  Relax(s.mCaT, dt(), r.m);
  Relax(s.hCaT, dt(), r.h);
  return Fraction(s.mCaT, s.hCaT, 0) * P().gCaT * (s.V - kVCa);
}

inline double TKepecsKCa::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockKCa); }

inline double TKepecsKCa::Current() {
  NeuronState& s = S();
  Relax(s.nKCa, dt(), KepecsKCaRatesAt(V_mV()));
  return Fraction(s.nKCa, 0, 0) * P().gKCa * (s.V - P().VK);
}

}  // namespace hhlab
