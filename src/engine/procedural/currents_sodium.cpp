// Fast and slow Na currents of the procedural engine.
#include "core/family.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/four_state_na.h"
#include "engine/procedural/kinetics_chow.h"
#include "engine/procedural/kinetics_cummins.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_lyle.h"
#include "engine/procedural/kinetics_migliore.h"

namespace hhlab {

double ComputeINaR(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  double I = 0;
  switch (s.proc.dispatch.slowNa) {
    case SlowNaKind::Generic: {
      const TwoGateRates r = ZastekNaRRates(P, x);
      Relax(S.mmR, dt, r.m);
      Relax(S.hhR, dt, r.h);
      I = S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);
      break;
    }
    case SlowNaKind::Cummins: {
      const TwoGateRates r = CumminsNaRGates(P, x);
      Relax(S.mmR, dt, r.m);
      Relax(S.hhR, dt, r.h);
      I = S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);
      break;
    }
    case SlowNaKind::Lyle: {
      // Blocked together with the fast Na; reverses at VNa.
      const GateRates m = LyleNaRActivation(x, P.FoverRT);
      Relax(S.mmR, dt, m);
      Relax(S.hhR, dt, LyleNaRInactivation(x, P.FoverRT));
      if (P.IfMinf == 1) S.mmR = m.inf;
      const double h = S.hhR;
      I = S.mmR * S.mmR * h * h * h * (1.0 - P.IfBlockNa) * P.gNaR * (S.V - P.VNa);
      break;
    }
  }
  s.proc.INaR = I;
  return I;
}

double ComputeINA(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockNa;
  double I = 0;
  switch (s.proc.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe: {
      const TwoGateRates r = CalmarNaRates(P, x);
      Relax(S.mm, dt, r.m);
      Relax(S.hh, dt, r.h);
      if (P.IfMinf == 1) S.mm = r.m.inf;
      I = S.mm * S.mm * S.mm * S.hh * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Migliore: {
      const GateRates m = MigliNaM(x - P.NaThreshShift);
      Relax(S.mm, dt, m);
      Relax(S.hh, dt, MigliNaH(x));
      Relax(S.ii, dt, MigliNaI(x, kMigliIiStepFloor));
      if (P.IfMinf == 1) S.mm = m.inf;
      I = S.mm * S.mm * S.mm * S.hh * S.ii * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Cummins: {
      const GateRates m = CumNaM(x - P.NaThreshShift);
      Relax(S.mm, dt, m);
      Relax(S.hh, dt, CumNaH(x));
      Relax(S.ii, dt, CumNaI(x));
      if (P.IfMinf == 1) S.mm = m.inf;
      I = S.mm * S.mm * S.mm * S.hh * S.ii * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Chow: {
      // Instantaneous activation; the step reads NaThreshShift in V.
      Relax(S.hh, dt, ChowNaH(x));
      S.mm = ChowNaMInf(x, 1000 * P.NaThreshShift);
      I = S.mm * S.mm * S.mm * S.hh * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Lyle: {
      // Four-state scheme; NaThreshShift in V shifts every transition.
      NaOccupancies& occ = s.proc.NaStates;
      StepFourStateNa(occ, FourStateNaRates(x, 1000 * P.NaThreshShift), 1000.0 * dt);
      S.mm = occ[0];
      S.hh = 1;
      I = unblocked * occ[0] * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Passive:
    case Family::Unknown:
      break;
  }
  s.proc.INA = I;
  return I;
}

}  // namespace hhlab
