#include "engine/object/channels_cummins.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TCumNa ---------------------------------------------------------------

double TCumNa::Fraction(double m, double h, double i) const {
  return m * m * m * h * i * Unblocked(P().IfBlockNa);
}

double TCumNa::Current() {
  NeuronState& s = S();
  const CumNaRates r = CumNaRatesAt(V_mV(), P().NaThreshShift);
  Relax(s.mm, dt(), r.m);
  Relax(s.hh, dt(), r.h);
  Relax(s.ii, dt(), r.i);
  if (P().IfMinf == 1) s.mm = r.m.inf;
  return Fraction(s.mm, s.hh, s.ii) * P().gNa * (s.V - P().VNa);
}

void TCumNa::SteadyState() {
  const CumNaRates r = CumNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m.inf;
  S().hh = r.h.inf;
  S().ii = r.i.inf;
}

// ---- TCumNaR --------------------------------------------------------------

double TCumNaR::Fraction(double m, double h, double) const { return m * h * Unblocked(P().IfBlockNaR); }

double TCumNaR::Current() {
  NeuronState& s = S();
  const CumNaRRates r = CumNaRRatesAt(P(), V_mV());
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNaR);
}

void TCumNaR::SteadyState() {
  const CumNaRRates r = CumNaRRatesAt(P(), V_mV());
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

// ---- TCumK ----------------------------------------------------------------

double TCumK::Fraction(double n, double, double) const { return n * Unblocked(P().IfBlockK); }

double TCumK::Current() {
  NeuronState& s = S();
  Relax(s.nn, dt(), CumKRatesAt(V_mV()));
  return Fraction(s.nn, 0, 0) * P().gK * (s.V - P().VKdr);
}

void TCumK::SteadyState() { S().nn = CumKRatesAt(V_mV()).inf; }

// ---- TCumKA ---------------------------------------------------------------

double TCumKA::Fraction(double n, double l, double) const {
  return n * n * n * l * Unblocked(P().IfBlockKA);
}

double TCumKA::Current() {
  NeuronState& s = S();
  const CumKARates r = CumKARatesAt(V_mV());
  Relax(s.nA, dt(), r.n);
  Relax(s.lA, dt(), r.l);
  return Fraction(s.nA, s.lA, 0) * P().gKA * (s.V - P().VK);
}

void TCumKA::SteadyState() {
  const CumKARates r = CumKARatesAt(V_mV());
  S().nA = r.n.inf;
  S().lA = r.l.inf;
}

// ---- TCumKD ---------------------------------------------------------------

double TCumKD::Fraction(double x, double y, double) const {
  return x * x * x * y * Unblocked(P().IfBlockKD);
}

double TCumKD::Current() {
  NeuronState& s = S();
  const CumKDRates r = CumKDRatesAt(V_mV());
  Relax(s.xD, dt(), r.x);
  Relax(s.yD, dt(), r.y);
  return Fraction(s.xD, s.yD, 0) * P().gKD * (s.V - P().VK);
}

void TCumKD::SteadyState() {
  const CumKDRates r = CumKDRatesAt(V_mV());
  S().xD = r.x.inf;
  S().yD = r.y.inf;
}

// ---- TCumCaT --------------------------------------------------------------

double TCumCaT::Fraction(double m, double h, double) const { return m * h * Unblocked(P().IfBlockCaT); }

double TCumCaT::Current() {
  NeuronState& s = S();
  const CumCaTRates r = CumCaTRatesAt(V_mV());
  Relax(s.mCaT, dt(), r.m);
  Relax(s.hCaT, dt(), r.h);
  return Fraction(s.mCaT, s.hCaT, 0) * P().gCaT * (s.V - kVCa);
}

void TCumCaT::SteadyState() {
  const CumCaTRates r = CumCaTRatesAt(V_mV());
  S().mCaT = r.m.inf;
  S().hCaT = r.h.inf;
}

// ---- TCumCaH --------------------------------------------------------------

double TCumCaH::Fraction(double m, double h, double k) const {
  return m * h * k * Unblocked(P().IfBlockCaH);
}

double TCumCaH::Current() {
  NeuronState& s = S();
  const CumCaHRates r = CumCaHRatesAt(V_mV());
  Relax(s.mCaH, dt(), r.m);
  Relax(s.hCaH, dt(), r.h);
  Relax(s.kCaH, dt(), r.k);
  return Fraction(s.mCaH, s.hCaH, s.kCaH) * P().gCaH * (s.V - kVCa);
}

void TCumCaH::SteadyState() {
  const CumCaHRates r = CumCaHRatesAt(V_mV());
  S().mCaH = r.m.inf;
  S().hCaH = r.h.inf;
  S().kCaH = r.k.inf;
}

}  // namespace hhlab
