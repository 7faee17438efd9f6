#include "engine/procedural/steady_state.h"

#include "core/family.h"
#include "engine/procedural/four_state_na.h"
#include "engine/procedural/kinetics_chow.h"
#include "engine/procedural/kinetics_common.h"
#include "engine/procedural/kinetics_cummins.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_lyle.h"
#include "engine/procedural/kinetics_migliore.h"

namespace hhlab {

void SetGatesToSteadyState(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  ProceduralState& p = s.proc;
  const double x = S.V * 1000.0;
  const double z = P.FoverRT;

  switch (p.dispatch.slowNa) {
    case SlowNaKind::Cummins: {
      const TwoGateRates r = CumminsNaRGates(P, x);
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
    case SlowNaKind::Lyle:
      S.mmR = LyleNaRActivation(x, z).inf;
      S.hhR = LyleNaRInactivation(x, z).inf;
      break;
  }

  switch (p.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe: {
      const TwoGateRates r = CalmarNaRates(P, x);
      S.mm = r.m.inf;
      S.hh = r.h.inf;
      const double uShifted = x - P.Vshift;
      S.nn = (p.dispatch.family == Family::Calmar ? CalmarKGate(uShifted) : DestexheKGate(uShifted)).inf;
      p.tau_mm = r.m.tau;
      p.tau_hh = r.h.tau;
      break;
    }
    case Family::Migliore: {
      const GateRates m = MigliNaM(x - P.NaThreshShift), h = MigliNaH(x);
      // The run starts from the 0.8 level of the slow inactivation; the step
      // relaxes it toward the 0.5 level.
      const GateRates i = MigliNaI(x, kMigliIiRestFloor);
      S.mm = m.inf;
      S.hh = h.inf;
      S.ii = i.inf;
      S.nn = MigliK(x).inf;
      p.tau_mm = m.tau;
      p.tau_hh = h.tau;
      p.tau_ii = i.tau;
      break;
    }
    case Family::Cummins: {
      const GateRates m = CumNaM(x - P.NaThreshShift), h = CumNaH(x), i = CumNaI(x);
      S.mm = m.inf;
      S.hh = h.inf;
      S.ii = i.inf;
      S.nn = CumK(x).inf;
      S.nA = CumKAActivation(x).inf;
      S.lA = CumKAInactivation(x).inf;
      S.xD = KDActivation(x).inf;
      S.yD = KDInactivation(x).inf;
      p.tau_mm = m.tau;
      p.tau_hh = h.tau;
      p.tau_ii = i.tau;
      break;
    }
    case Family::Chow: {
      // NaThreshShift taken in mV here, while the step takes it in V.
      const GateRates h = ChowNaH(x);
      S.mm = ChowNaMInf(x, P.NaThreshShift);
      S.hh = h.inf;
      S.nn = ChowK(x).inf;
      p.tau_mm = 0;
      p.tau_hh = h.tau;
      break;
    }
    case Family::Lyle: {
      p.NaStates = FourStateNaSteadyState(FourStateNaRates(x, 1000 * P.NaThreshShift));
      S.mm = p.NaStates[0];
      S.hh = 1;
      S.nn = LyleKActivation(x, z).inf;
      S.yK = LyleKInactivation(x, z).inf;
      S.nA = LyleKAActivation(x, z).inf;
      S.lA = LyleKAInactivation(x, z).inf;
      S.nM = LyleKM(x, z).inf;
      S.xD = LyleKDActivation(x, z).inf;
      S.yD = LyleKDInactivation(x, z).inf;
      S.mH = HGate(x, z).inf;
      break;
    }
    case Family::Passive:
    case Family::Unknown:
      S.mmR = S.hhR = S.mm = S.hh = S.nn = 0;
      break;
  }
}

void SetOtherGatesToSteadyState(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const Family family = s.proc.dispatch.family;
  const double x = S.V * 1000.0;

  S.Ca = P.Ca_rest;
  double ICaH;
  if (family == Family::Cummins) {
    S.mCaH = CumCaHActivation(x).inf;
    S.hCaH = CumCaHInactivation(x).inf;
    S.kCaH = CumCaHSecond(x).inf;
    S.mCaT = CumCaTActivation(x).inf;
    S.hCaT = CumCaTInactivation(x).inf;
    ICaH = S.mCaH * S.hCaH * S.kCaH * P.gCaH * (S.V - kVCaFixed);
  } else {
    S.mCaH = CaHActivation(x).inf;
    S.hCaH = CaHInactivation(x).inf;
    S.mCaT = CaTActivation(x).inf;
    S.hCaT = CaTInactivation(x).inf;
    ICaH = S.mCaH * S.mCaH * S.hCaH * P.gCaH * (S.V - NernstCa(P, S.Ca));
  }
  // Ca at which removal balances the resting high-threshold influx.
  S.Ca = P.Ca_rest - P.tau_Ca * ICaH / 2.0 / P.Faraday / P.dCa * 1e6;
  S.nKCa = KCaCalcium(S.Ca).inf;
  S.wAHP = AHPRates(x).inf;
  S.mBst = 0;
  S.mNaP = NaPInf(x);
  if (family != Family::Lyle) {
    S.nA = MigliKAActivation(x).inf;
    S.lA = MigliKAInactivation(x).inf;
    S.nM = KMGate(x).inf;
    // KD and H gates start at rest too, so that no run inherits them from
    // the one before.
    S.xD = KDActivation(x).inf;
    S.yD = KDInactivation(x).inf;
    S.mH = HGate(x, P.FoverRT).inf;
  }
}

}  // namespace hhlab
