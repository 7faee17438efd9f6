#include "engine/object/channels_destexhe.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TDestexheK -----------------------------------------------------------

double TDestexheK::Fraction(double n, double, double) const {
  return IntPower(4, n) * Unblocked(P().IfBlockK);
}

double TDestexheK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), DestexheKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VK);
}

void TDestexheK::SteadyState() { S().nn = DestexheKRatesAt(V_mV()).inf; }

// ---- TDestexheKM ----------------------------------------------------------

double TDestexheKM::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockKM); }

double TDestexheKM::Current() {
  NeuronState& s = S();
  Relax(s.nM, dt(), DestexheKMRatesAt(V_mV()));
  return Fraction(s.nM, 0, 0) * P().gKM * (s.V - P().VKM);
}

void TDestexheKM::SteadyState() { S().nM = DestexheKMRatesAt(V_mV()).inf; }

// ---- TDestexheCaT ---------------------------------------------------------

double TDestexheCaT::Fraction(double m, double h, double) const {
  return m * m * h * Unblocked(P().IfBlockCaT);
}

double TDestexheCaT::Current() {
  NeuronState& s = S();
  const DestexheCaTRates r = DestexheCaTRatesAt(V_mV());
  Relax(s.mCaT, dt(), r.m);
  Relax(s.hCaT, dt(), r.h);
  return Fraction(s.mCaT, s.hCaT, 0) * P().gCaT * (s.V - kVCa);
}

void TDestexheCaT::SteadyState() {
  const DestexheCaTRates r = DestexheCaTRatesAt(V_mV());
  S().mCaT = r.m.inf;
  S().hCaT = r.h.inf;
}

// ---- TKepecsKCa -----------------------------------------------------------

double TKepecsKCa::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockKCa); }

double TKepecsKCa::Current() {
  NeuronState& s = S();
  Relax(s.nKCa, dt(), KepecsKCaRatesAt(V_mV()));
  return Fraction(s.nKCa, 0, 0) * P().gKCa * (s.V - P().VK);
}

void TKepecsKCa::SteadyState() { S().nKCa = KepecsKCaRatesAt(V_mV()).inf; }

}  // namespace hhlab
