#include "engine/object/channels_migliore.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TMigliNa -------------------------------------------------------------

double TMigliNa::Fraction(double m, double h, double i) const {
  return m * m * m * h * i * Unblocked(P().IfBlockNa);
}

double TMigliNa::Current() {
  NeuronState& s = S();
  const MigliNaRates r = MigliNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  Relax(s.ii, dt(), r.i);
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, s.ii) * P().gNa * (s.V - P().VNa);
}

void TMigliNa::SteadyState() {
  const MigliNaRates r = MigliNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m.inf;
  S().hh = r.h.inf;
  S().ii = r.i.inf;
}

// ---- TMigliK --------------------------------------------------------------

double TMigliK::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockK); }

double TMigliK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), MigliKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

void TMigliK::SteadyState() { S().nn = MigliKRatesAt(V_mV()).inf; }

}  // namespace hhlab
