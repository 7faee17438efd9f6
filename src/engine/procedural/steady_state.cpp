/*
 * Sets the procedural engine's gate variables in NV to their steady values at the present membrane
 * voltage. The voltage is converted from volts to millivolts once in each function.
 * SetGatesToSteadyState runs the slow Na part and then the fast part. Each part switches on a kind
 * already resolved in c.dispatch, copies the inf values of that family's rate functions into NV
 * and, where the family has them, stores the time constants in the procedural state.
 * SetOtherGatesToSteadyState covers calcium and the remaining channels separately. Every value
 * depends on S.V, so V must be set before any of these calls.
 */
#include "engine/procedural/steady_state.h"

#include "core/family.h"
#include "engine/kinetics/calmar.h"
#include "engine/kinetics/chow.h"
#include "engine/kinetics/cummins.h"
#include "engine/kinetics/destexhe.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/migliore.h"
#include "engine/procedural/kinetics_chow.h"
#include "engine/procedural/kinetics_common.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_migliore.h"

namespace hhlab {

void SetGatesToSteadyState(const RunContext& c) {
  SetSlowNaGatesToSteadyState(c);
  SetFastGatesToSteadyState(c);
}

void SetSlowNaGatesToSteadyState(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  // NV holds V in volts while the kinetics take mV, so -0.065 V gives x = -65.
  const double x = S.V * 1000.0;
  const double z = P.FoverRT;

  switch (c.dispatch.slowNa) {
    case SlowNaKind::Cummins: {
      const CumNaRRates r = CumNaRRatesAt(P, x);
      S.mmR = r.m.inf;
      S.hhR = r.h.inf;
      break;
    }
    case SlowNaKind::Generic: {
      const TwoGateRates r = ZastekNaRRates(P, x);
      S.mmR = r.m.inf;
      S.hhR = r.h.inf;
      break;
    }
    case SlowNaKind::Lyle: {
      // Unlike the other two slow kinds, the Lyle rates also take FoverRT (z).
      const LyleNaRRates r = LyleNaRRatesAt(x, z);
      S.mmR = r.m.inf;
      S.hhR = r.h.inf;
      break;
    }
  }
}

void SetFastGatesToSteadyState(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  ProceduralState& p = c.run.proc;
  const double x = S.V * 1000.0;
  const double z = P.FoverRT;

  switch (c.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe: {
      const TwoGateRates r = CalmarNaRates(P, x);
      S.mm = r.m.inf;
      S.hh = r.h.inf;
      // Only the K gate sees Vshift; the Na rates above use the unshifted x. With x = -65 and
      // Vshift = 10, the K gate is evaluated at -75.
      const double uShifted = x - P.Vshift;
      // The family picks the K rate function; both results expose inf.
      S.nn = (c.dispatch.family == Family::Calmar ? CalmarKGate(uShifted) : DestexheKRatesAt(uShifted)).inf;
      p.tau_mm = r.m.tau;
      p.tau_hh = r.h.tau;
      break;
    }
    case Family::Migliore: {
      const MigliNaRates r = MigliNaRatesAt(x, P.NaThreshShift);
      S.mm = r.m.inf;
      S.hh = r.h.inf;
      // The run starts from the 0.8 level of the slow inactivation; the step
      // relaxes it toward the 0.5 level.
      S.ii = MigliNaIRestInf(x);
      S.nn = MigliKRatesAt(x).inf;
      p.tau_mm = r.m.tau;
      p.tau_hh = r.h.tau;
      p.tau_ii = r.i.tau;
      break;
    }
    case Family::Cummins: {
      const CumNaRates r = CumNaRatesAt(x, P.NaThreshShift);
      const CumKARates ka = CumKARatesAt(x);
      const CumKDRates kd = CumKDRatesAt(x);
      S.mm = r.m.inf;
      S.hh = r.h.inf;
      S.ii = r.i.inf;
      S.nn = CumKRatesAt(x).inf;
      S.nA = ka.n.inf;
      S.lA = ka.l.inf;
      S.xD = kd.x.inf;
      S.yD = kd.y.inf;
      p.tau_mm = r.m.tau;
      p.tau_hh = r.h.tau;
      p.tau_ii = r.i.tau;
      break;
    }
    case Family::Chow: {
      // NaThreshShift taken in mV here, while the step takes it in V.
      const ChowNaRates r = ChowNaRatesAt(x, P.NaThreshShift);
      // m comes from its own rest function rather than from r, and this family keeps no m time
      // constant.
      S.mm = ChowNaMRestInf(x, P.NaThreshShift);
      S.hh = r.h.inf;
      S.nn = ChowKRatesAt(x).inf;
      p.tau_mm = 0;
      p.tau_hh = r.h.tau;
      break;
    }
    case Family::Lyle: {
      // P1 of the steady four-state occupancy is also written to mm, and hh is fixed at 1.
      const LyleNaOccupancy occ = LyleNaSteadyOccupancy(LyleNaRatesAt(x, P.NaThreshShift));
      p.NaStates = {occ.P1, occ.P2, occ.P3, occ.P4};
      S.mm = occ.P1;
      S.hh = 1;
      const LyleKRates k = LyleKRatesAt(x, z);
      const LyleKARates ka = LyleKARatesAt(x, z);
      const LyleKDRates kd = LyleKDRatesAt(x, z);
      S.nn = k.n.inf;
      S.yK = k.y.inf;
      S.nA = ka.n.inf;
      S.lA = ka.l.inf;
      S.nM = LyleKMRatesAt(x, z).inf;
      S.xD = kd.x.inf;
      S.yD = kd.y.inf;
      S.mH = LyleHRatesAt(x, z).inf;
      break;
    }
    case Family::Passive:
    case Family::Unknown:
      // Both the slow and fast Na gates and nn are zeroed; ii and the other K gates keep their
      // previous values.
      S.mmR = S.hhR = S.mm = S.hh = S.nn = 0;
      break;
  }
}

void SetOtherGatesToSteadyState(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const Family family = c.dispatch.family;
  const double x = S.V * 1000.0;

  // Ca is set to rest first because the non-Cummins branch takes its reversal from NernstCa(P,
  // S.Ca).
  S.Ca = P.Ca_rest;
  double ICaH;
  if (family == Family::Cummins) {
    const CumCaHRates h = CumCaHRatesAt(x);
    const CumCaTRates t = CumCaTRatesAt(x);
    S.mCaH = h.m.inf;
    S.hCaH = h.h.inf;
    S.kCaH = h.k.inf;
    S.mCaT = t.m.inf;
    S.hCaT = t.h.inf;
    // Cummins uses m h k with the fixed reversal kVCa; the other branch uses m squared times h
    // with the Nernst reversal at Ca_rest.
    ICaH = S.mCaH * S.hCaH * S.kCaH * P.gCaH * (S.V - kVCa);
  } else {
    const DestexheCaTRates t = DestexheCaTRatesAt(x);
    S.mCaH = CaHActivation(x).inf;
    S.hCaH = CaHInactivation(x).inf;
    S.mCaT = t.m.inf;
    S.hCaT = t.h.inf;
    ICaH = S.mCaH * S.mCaH * S.hCaH * P.gCaH * (S.V - NernstCa(P, S.Ca));
  }
  // Ca at which removal balances the resting high-threshold influx.
  S.Ca = P.Ca_rest - P.tau_Ca * ICaH / 2.0 / P.Faraday / P.dCa * 1e6;
  // An inward ICaH is negative, so the subtraction above raises Ca above Ca_rest; with ICaH = 0,
  // Ca stays at Ca_rest. The KCa gate reads this new Ca, so it must follow that update.
  S.nKCa = KCaCalcium(S.Ca).inf;
  S.wAHP = AHPRates(x).inf;
  // The burst gate starts at 0, not at a steady value.
  S.mBst = 0;
  S.mNaP = NaPInf(x);
  // For Lyle, these gates were already set by SetFastGatesToSteadyState and are left as they are.
  if (family != Family::Lyle) {
    S.nA = MigliKAActivation(x).inf;
    S.lA = MigliKAInactivation(x).inf;
    S.nM = DestexheKMRatesAt(x).inf;
    // KD and H gates start at rest too, so that no run inherits them from
    // the one before.
    const CumKDRates kd = CumKDRatesAt(x);
    S.xD = kd.x.inf;
    S.yD = kd.y.inf;
    S.mH = LyleHRatesAt(x, P.FoverRT).inf;
  }
}

}  // namespace hhlab
