#include "engine/procedural/prepare_run.h"

#include <optional>

#include "core/error.h"
#include "engine/object/factory.h"
#include "engine/procedural/dispatch.h"
#include "engine/procedural/rest_state.h"
#include "engine/procedural/threshold.h"

namespace hhlab {

void PrepareRun(Session& s) {
  if (std::string why = CheckRunnable(s.NP); !why.empty()) throw InputError(std::move(why));
  // Read before any state changes, so that a read error leaves the session as it was.
  const std::optional<ThresholdTable> table = ReadThresholdTable(s);

  ResolveDispatch(s);
  NeuronState& S = s.NV;
  const double Vrest = s.NP.Vrest;
  S.V = Vrest;
  S.VatE = Vrest;
  S.Iden_old = 0;
  S.Iden = 0;  // the first "2-points" step must not see the last run's dendritic input as a jump
  s.run.du_Reset = 0;
  s.run.FC_accum = 0;

  S.VT = 100;  // no threshold yet
  s.run.t = 0;
  s.run.iStep = 0;
  s.meas.Freq = 0;
  s.meas.ISI = 0;
  s.meas.VspikeAv = 0;
  s.meas.VminAv = 0;

  S.Vold = Vrest;
  S.dVdt = 0;
  S.d2Vdt2 = 0;
  S.tSpike = -888;  // far in the past
  S.phase = kPhaseIdle;

  InitGatesAndRest(s);
  // With VL fixed the solver moves Vrest; the dendrite and the previous-step
  // voltage start at the potential found, not at the one the solver began from.
  S.VatE = s.NP.Vrest;
  S.Vold = s.NP.Vrest;
  if (table) {
    s.thr.ThrTable = table->values;
    s.thr.ThrTableStep = table->step;
  }

  s.proc.ThrState = {S.V, S.VatE, S.nn, S.yK, S.nA, S.lA, S.xD, S.yD, S.mH, S.wAHP, S.nM};
  S.dVdt = 0;
}

}  // namespace hhlab
