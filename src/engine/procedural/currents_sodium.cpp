// Fast and slow Na currents of the procedural engine.
#include "core/family.h"
#include "engine/kinetics/calmar.h"
#include "engine/kinetics/chow.h"
#include "engine/kinetics/cummins.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/migliore.h"
#include "engine/procedural/currents.h"

namespace hhlab {

// The slow Na follows c.dispatch.slowNa, not the family; its gates mmR and hhR are shared by all
// three kinds.
double ComputeINaR(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  double I = 0;
  switch (c.dispatch.slowNa) {
    case SlowNaKind::Generic: {
      const TwoGateRates r = ZastekNaRRates(P, x);
      Relax(S.mmR, dt, r.m);
      Relax(S.hhR, dt, r.h);
      // The generic kind uses m^3 h with its own block flag and reversal VNaR.
      I = S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);
      break;
    }
    case SlowNaKind::Cummins: {
      const CumNaRRates r = CumNaRRatesAt(P, x);
      Relax(S.mmR, dt, r.m);
      Relax(S.hhR, dt, r.h);
      // The Cummins kind is linear in both gates.
      I = S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);
      break;
    }
    case SlowNaKind::Lyle: {
      // Blocked together with the fast Na; reverses at VNa.
      const LyleNaRRates r = LyleNaRRatesAt(x, P.FoverRT);
      Relax(S.mmR, dt, r.m);
      Relax(S.hhR, dt, r.h);
      // IfMinf == 1 replaces the relaxed activation by its steady state after the step, so hhR
      // still relaxes normally.
      if (P.IfMinf == 1) S.mmR = r.m.inf;
      const double h = S.hhR;
      // Lyle uses m^2 h^3 and takes the fast Na's block flag and reversal instead of IfBlockNaR
      // and VNaR.
      I = S.mmR * S.mmR * h * h * h * (1.0 - P.IfBlockNa) * P.gNaR * (S.V - P.VNa);
      break;
    }
  }
  // INaR is stored first in the step, before the fast Na.
  c.run.proc.INaR = I;
  return I;
}

namespace {

// One step of the four-state Lyle Na on the session's occupancies; NaThreshShift
// (V) shifts every transition.
void StepFourStateNa(const RunContext& c, double x_mV) {
  // Here P is the session's four occupancies, not the neuron properties.
  auto& P = c.run.proc.NaStates;
  LyleNaOccupancy occ{P[0], P[1], P[2], P[3]};
  // dt is converted from s to ms for the advance; the four values are copied out and back in the
  // same order.
  LyleNaAdvance(occ, LyleNaRatesAt(x_mV, c.NP.NaThreshShift), 1000.0 * c.protocol.dt);
  P = {occ.P1, occ.P2, occ.P3, occ.P4};
}

}  // namespace

// Each family picks its gates and exponents; Passive and Unknown store 0 and change no gate.
double ComputeINA(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockNa;
  double I = 0;
  switch (c.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe: {
      const TwoGateRates r = CalmarNaRates(P, x);
      Relax(S.mm, dt, r.m);
      Relax(S.hh, dt, r.h);
      // The instantaneous override comes after both Relax calls, so hh has already advanced from
      // the old mm.
      if (P.IfMinf == 1) S.mm = r.m.inf;
      I = S.mm * S.mm * S.mm * S.hh * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Migliore: {
      const MigliNaRates r = MigliNaRatesAt(x, P.NaThreshShift);
      Relax(S.mm, dt, r.m);
      Relax(S.hh, dt, r.h);
      Relax(S.ii, dt, r.i);
      if (P.IfMinf == 1) S.mm = r.m.inf;
      I = S.mm * S.mm * S.mm * S.hh * S.ii * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Cummins: {
      const CumNaRates r = CumNaRatesAt(x, P.NaThreshShift);
      Relax(S.mm, dt, r.m);
      Relax(S.hh, dt, r.h);
      Relax(S.ii, dt, r.i);
      if (P.IfMinf == 1) S.mm = r.m.inf;
      I = S.mm * S.mm * S.mm * S.hh * S.ii * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Chow: {
      // Instantaneous activation; the step reads NaThreshShift in V.
      const ChowNaRates r = ChowNaRatesAt(x, P.NaThreshShift);
      Relax(S.hh, dt, r.h);
      // Chow has no activation state: mm is overwritten with m_inf every step, so its previous
      // value is never read.
      S.mm = r.m_inf;
      I = S.mm * S.mm * S.mm * S.hh * unblocked * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Lyle: {
      StepFourStateNa(c, x);
      // mm mirrors the open-state occupancy (state 0), which ConductanceSum then reads as the Lyle
      // gate product; hh is held at 1.
      S.mm = c.run.proc.NaStates[0];
      S.hh = 1;
      I = unblocked * S.mm * P.gNa * (S.V - P.VNa);
      break;
    }
    case Family::Passive:
    case Family::Unknown:
      break;
  }
  // The current is stored even when it is 0.
  c.run.proc.INA = I;
  return I;
}

}  // namespace hhlab
