#include "support/procedural_run.h"

#include <utility>

#include "core/finite_state.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "support/sessions.h"

namespace hhlab::test {

std::unique_ptr<Session> PreparedSession(const std::string& family, const std::string& order,
                                         const std::string& NaR_type) {
  auto s = PresetSession(family, order, NaR_type);
  PrepareRun(*s);
  return s;
}

std::vector<double> RunProcedural(Session& s, int n) {
  // The session's model, protocol, inputs and state as one run, stepped as
  // the trial driver steps it; the state goes back to the session.
  const Model m = ModelOf(s);
  const Protocol p = ProtocolOf(s);
  NeuronRun run = RunOf(s);
  const RunContext c(m, p, std::as_const(s).inputs(), run);
  std::vector<double> spikes;
  for (int i = 0; i < n; ++i) {
    ++run.iStep;
    run.t = run.iStep * run.dt;
    const double before = run.NV.V;
    StepProcedural(c);
    if (!IsFiniteState(run.NV)) {
      KeepRun(s, run);
      throw NonFiniteStateError(run.NV, run.iStep, run.t);
    }
    if (before < 0 && run.NV.V >= 0) spikes.push_back(run.t - run.dt * (1 - before / (before - run.NV.V)));
  }
  KeepRun(s, run);
  return spikes;
}

}  // namespace hhlab::test
