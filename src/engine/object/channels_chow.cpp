#include "engine/object/channels_chow.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TChowNa --------------------------------------------------------------

double TChowNa::Fraction(double m, double h, double) const {
  return m * m * m * h * Unblocked(P().IfBlockNa);
}

double TChowNa::Current() {
  NeuronState& s = S();
  const ChowNaRates r = ChowNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.hh, dt(), r.h);
  s.mm = r.m_inf;
  // The block factor is applied in Fraction and once more here; for a flag of
  // 0 or 1 that is the same as applying it once.
  return Fraction(s.mm, s.hh, 0) * P().gNa * (s.V - P().VNa) * Unblocked(P().IfBlockNa);
}

void TChowNa::SteadyState() {
  const ChowNaRates r = ChowNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m_inf;
  S().hh = r.h.inf;
}

// ---- TChowK ---------------------------------------------------------------

double TChowK::Fraction(double n, double, double) const { return IntPower(4, n) * Unblocked(P().IfBlockK); }

double TChowK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), ChowKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

void TChowK::SteadyState() { S().nn = ChowKRatesAt(V_mV()).inf; }

}  // namespace hhlab
