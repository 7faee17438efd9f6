#include "engine/object/channels_calmar.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TCalmarNa ------------------------------------------------------------

double TCalmarNa::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNa);
}

double TCalmarNa::Current() {
  NeuronState& s = S();
  const TwoGateRates r = CalmarNaRates(P(), V_mV());
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, 0) * P().gNa * (s.V - P().VNa);
}

void TCalmarNa::SteadyState() {
  const TwoGateRates r = CalmarNaRates(P(), V_mV());
  S().mm = r.m.inf;
  S().hh = r.h.inf;
}

// ---- TCalmarK -------------------------------------------------------------

double TCalmarK::Fraction(double n, double, double) const {
  return IntPower(4, n) * Unblocked(P().IfBlockK);
}

double TCalmarK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), CalmarKRates(P(), V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VK);
}

void TCalmarK::SteadyState() { S().nn = CalmarKRates(P(), V_mV()).inf; }

// ---- TCalmarNaR -----------------------------------------------------------

double TCalmarNaR::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNaR);
}

double TCalmarNaR::Current() {
  NeuronState& s = S();
  const TwoGateRates r = ZastekNaRRates(P(), V_mV());
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNaR);
}

void TCalmarNaR::SteadyState() {
  const TwoGateRates r = ZastekNaRRates(P(), V_mV());
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

}  // namespace hhlab
