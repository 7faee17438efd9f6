/*
 * Finds steady starting values for the Lyle channels. For the four-state Na it solves the linear
 * balance of the state occupancies, and for the gated channels it copies each gate's steady value
 * at the present voltage.
 */
#include "engine/object/channels_lyle.h"

#include "engine/object/neuron.h"

namespace hhlab {

// Returns the occupancies whose net flows vanish at rates q; A and b are indexed from 1, and index
// 0 stays at zero.
LyleNaOccupancy LyleNaSteadyOccupancy(const LyleNaRates& q) {
  // Balance of states 1..3 (inflow - outflow = 0) and normalisation.
  GaussMatrix A{};
  GaussVector b{};
  // The diagonal is state 1's total outflow, and r31 and r41 are its inflows. State 4's balance is
  // left out because it follows from the other three.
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

void TLyleNa::SteadyState() {
  // mm := P1 and hh := 1 let GTerm, which passes mm, read the open probability before the first
  // step.
  p_ = LyleNaSteadyOccupancy(LyleNaRatesAt(V_mV(), P().NaThreshShift));
  S().mm = p_.P1;
  S().hh = 1.0;
}

// ---- TLyleK ---------------------------------------------------------------

void TLyleK::SteadyState() {
  const LyleKRates r = LyleKRatesAt(V_mV(), P().FoverRT);
  S().nn = r.n.inf;
  S().yK = r.y.inf;
}

// ---- TLyleKA --------------------------------------------------------------

void TLyleKA::SteadyState() {
  const LyleKARates r = LyleKARatesAt(V_mV(), P().FoverRT);
  S().nA = r.n.inf;
  S().lA = r.l.inf;
}

// ---- TLyleKM --------------------------------------------------------------

void TLyleKM::SteadyState() { S().nM = LyleKMRatesAt(V_mV(), P().FoverRT).inf; }

// ---- TLyleKD --------------------------------------------------------------

void TLyleKD::SteadyState() {
  const LyleKDRates r = LyleKDRatesAt(V_mV(), P().FoverRT);
  S().xD = r.x.inf;
  S().yD = r.y.inf;
}

// ---- TLyleH ---------------------------------------------------------------

void TLyleH::SteadyState() { S().mH = LyleHRatesAt(V_mV(), P().FoverRT).inf; }

// ---- TLyleNaR -------------------------------------------------------------

void TLyleNaR::SteadyState() {
  const LyleNaRRates r = LyleNaRRatesAt(V_mV(), P().FoverRT);
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

}  // namespace hhlab
