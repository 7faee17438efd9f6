#include "engine/procedural/prepare_run.h"

#include <optional>
#include <utility>

#include "core/error.h"
#include "core/session_run.h"
#include "engine/procedural/dispatch.h"
#include "engine/procedural/rest_state.h"
#include "engine/procedural/threshold.h"

namespace hhlab {

void PrepareProcedural(NeuronProperties& NP, const ProceduralDispatch& d, const Protocol& p, const Inputs& in,
                       NeuronRun& r) {
  const RunContext c(NP, d, p, in, r);
  NeuronState& S = r.NV;
  const double Vrest = NP.Vrest;
  S.V = Vrest;
  S.VatE = Vrest;
  S.Iden_old = 0;
  S.Iden = 0;  // the first "2-points" step must not see the last run's dendritic input as a jump
  r.du_Reset = 0;
  r.FC_accum = 0;

  S.VT = 100;  // no threshold yet
  r.t = 0;
  r.dt = p.dt;
  r.iStep = 0;
  r.meas.Freq = 0;
  r.meas.ISI = 0;
  r.meas.VspikeAv = 0;
  r.meas.VminAv = 0;

  S.Vold = Vrest;
  S.dVdt = 0;
  S.d2Vdt2 = 0;
  S.tSpike = -888;  // far in the past
  S.phase = kPhaseIdle;

  InitGatesAndRest(NP, c);
  // With VL fixed the solver moves Vrest; the dendrite and the previous-step
  // voltage start at the potential found, not at the one the solver began from.
  S.VatE = NP.Vrest;
  S.Vold = NP.Vrest;

  r.proc.ThrState = {S.V, S.VatE, S.nn, S.yK, S.nA, S.lA, S.xD, S.yD, S.mH, S.wAHP, S.nM};
  S.dVdt = 0;
}

void PrepareRun(Session& s) {
  if (std::string why = CheckRunnable(s.NP); !why.empty()) throw InputError(std::move(why));
  // Read before any state changes, so that a read error leaves the session as it was.
  const std::optional<ThresholdTable> table = ReadThresholdTable(s);

  ResolveDispatch(s);
  if (table) {
    ThresholdTables& thr = s.inputs().thr;
    thr.ThrTable = table->values;
    thr.ThrTableStep = table->step;
  }
  const Protocol p = ProtocolOf(s);
  NeuronRun r = RunOf(s);
  PrepareProcedural(s.NP, s.dispatch, p, std::as_const(s).inputs(), r);
  KeepRun(s, r);
}

}  // namespace hhlab
