#include "analyses/trial_worker.h"

#include <optional>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/run_globals.h"
#include "core/session_run.h"
#include "engine/procedural/threshold.h"
#include "runs/trial.h"

namespace hhlab {

TrialStart PrepareTrialStart(Session& s) {
  if (std::string why = CheckRunnable(s.NP); !why.empty()) throw InputError(std::move(why));
  // The threshold table goes into the session's inputs as before any run;
  // they are written (and copied, if shared) only when the table changed.
  if (const std::optional<ThresholdTable> table = ReadThresholdTable(s)) {
    const ThresholdTables& held = std::as_const(s).inputs().thr;
    if (held.ThrTable != table->values || held.ThrTableStep != table->step) {
      ThresholdTables& thr = s.inputs().thr;
      thr.ThrTable = table->values;
      thr.ThrTableStep = table->step;
    }
  }
  TrialStart start{ModelOf(s), ProtocolOf(s), s.SharedInputs(), RunOf(s)};
  start.protocol.NSteps = StepsFor(start.protocol.t_end, start.protocol.dt);
  PrepareTrial(start.model, start.protocol, *start.inputs, start.run);
  return start;
}

}  // namespace hhlab
