#include "engine/object/channels_lyle.h"

#include "engine/object/neuron.h"

namespace hhlab {

LyleNaOccupancy LyleNaSteadyOccupancy(const LyleNaRates& q) {
  // Balance of states 1..3 (inflow - outflow = 0) and normalisation.
  GaussMatrix A{};
  GaussVector b{};
  A[1][1] = -(q.r12 + q.r13 + q.r14);
  A[1][3] = q.r31;
  A[1][4] = q.r41;
  A[2][1] = q.r12;
  A[2][2] = -q.r23;
  A[3][1] = q.r13;
  A[3][2] = q.r23;
  A[3][3] = -(q.r31 + q.r34);
  A[4][1] = A[4][2] = A[4][3] = A[4][4] = 1.0;
  b[4] = 1.0;
  const GaussVector x = GaussSolve(4, A, b);
  return {x[1], x[2], x[3], x[4]};
}

// ---- TLyleNa --------------------------------------------------------------

double TLyleNa::Fraction(double p, double, double) const { return Unblocked(P().IfBlockNa) * p; }

double TLyleNa::Current() {
  NeuronState& s = S();
  LyleNaAdvance(p_, LyleNaRatesAt(V_mV(), P().NaThreshShift), 1000.0 * dt());
  s.mm = p_.P1;
  s.hh = 1.0;
  return Fraction(p_.P1, 0, 0) * P().gNa * (s.V - P().VNa);
}

void TLyleNa::SteadyState() {
  p_ = LyleNaSteadyOccupancy(LyleNaRatesAt(V_mV(), P().NaThreshShift));
  S().mm = p_.P1;
  S().hh = 1.0;
}

// ---- TLyleK ---------------------------------------------------------------

double TLyleK::Fraction(double n, double y, double) const { return n * y * Unblocked(P().IfBlockK); }

double TLyleK::Current() {
  NeuronState& s = S();
  const LyleKRates r = LyleKRatesAt(V_mV(), P().FoverRT);
  Relax(s.nn, dt(), r.n);
  Relax(s.yK, dt(), r.y);
  return Fraction(s.nn, s.yK, 0) * P().gK * (s.V - P().VKdr);
}

void TLyleK::SteadyState() {
  const LyleKRates r = LyleKRatesAt(V_mV(), P().FoverRT);
  S().nn = r.n.inf;
  S().yK = r.y.inf;
}

// ---- TLyleKA --------------------------------------------------------------

double TLyleKA::Fraction(double n, double l, double) const {
  return IntPower(4, n) * IntPower(3, l) * Unblocked(P().IfBlockKA);
}

double TLyleKA::Current() {
  NeuronState& s = S();
  const LyleKARates r = LyleKARatesAt(V_mV(), P().FoverRT);
  Relax(s.nA, dt(), r.n);
  Relax(s.lA, dt(), r.l);
  return Fraction(s.nA, s.lA, 0) * P().gKA * (s.V - P().VK);
}

void TLyleKA::SteadyState() {
  const LyleKARates r = LyleKARatesAt(V_mV(), P().FoverRT);
  S().nA = r.n.inf;
  S().lA = r.l.inf;
}

// ---- TLyleKM --------------------------------------------------------------

double TLyleKM::Fraction(double n, double, double) const { return n * n * Unblocked(P().IfBlockKM); }

double TLyleKM::Current() {
  NeuronState& s = S();
  Relax(s.nM, dt(), LyleKMRatesAt(V_mV(), P().FoverRT));
  return Fraction(s.nM, 0, 0) * P().gKM * (s.V - P().VKM);
}

void TLyleKM::SteadyState() { S().nM = LyleKMRatesAt(V_mV(), P().FoverRT).inf; }

// ---- TLyleKD --------------------------------------------------------------

double TLyleKD::Fraction(double x, double y, double) const {
  return IntPower(4, x * y) * Unblocked(P().IfBlockKD);
}

double TLyleKD::Current() {
  NeuronState& s = S();
  const LyleKDRates r = LyleKDRatesAt(V_mV(), P().FoverRT);
  Relax(s.xD, dt(), r.x);
  Relax(s.yD, dt(), r.y);
  return Fraction(s.xD, s.yD, 0) * P().gKD * (s.V - P().VKD);
}

void TLyleKD::SteadyState() {
  const LyleKDRates r = LyleKDRatesAt(V_mV(), P().FoverRT);
  S().xD = r.x.inf;
  S().yD = r.y.inf;
}

// ---- TLyleH ---------------------------------------------------------------

double TLyleH::Fraction(double, double m, double) const { return Unblocked(P().IfBlockH) * m; }

double TLyleH::Current() {
  NeuronState& s = S();
  Relax(s.mH, dt(), LyleHRatesAt(V_mV(), P().FoverRT));
  return Fraction(0, s.mH, 0) * P().gH * (s.V - P().VH);
}

void TLyleH::SteadyState() { S().mH = LyleHRatesAt(V_mV(), P().FoverRT).inf; }

// ---- TLyleNaR -------------------------------------------------------------

double TLyleNaR::Fraction(double m, double h, double) const {
  return m * m * IntPower(3, h) * Unblocked(P().IfBlockNa);
}

double TLyleNaR::Current() {
  NeuronState& s = S();
  const LyleNaRRates r = LyleNaRRatesAt(V_mV(), P().FoverRT);
  Relax(s.mmR, dt(), r.m);
  Relax(s.hhR, dt(), r.h);
  if (P().IfMinf == 1) s.mmR = r.m.inf;
  return Fraction(s.mmR, s.hhR, 0) * P().gNaR * (s.V - P().VNa);
}

void TLyleNaR::SteadyState() {
  const LyleNaRRates r = LyleNaRRatesAt(V_mV(), P().FoverRT);
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

}  // namespace hhlab
