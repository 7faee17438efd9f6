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

TrialStart PrepareTrialStart(const Session& s) {
  if (std::string why = CheckRunnable(s.NP); !why.empty()) throw InputError(std::move(why));
  TrialStart start{ModelOf(s), ProtocolOf(s), s.SharedInputs(), RunOf(s)};
  start.protocol.NSteps = StepsFor(start.protocol.t_end, start.protocol.dt);
  // The threshold model reads its table from the inputs. The sweep takes a
  // copy with the table only when the session's inputs do not hold it yet;
  // the session itself is left alone.
  if (const std::optional<ThresholdTable> table = ReadThresholdTable(s)) {
    const ThresholdTables& held = start.inputs->thr;
    if (held.ThrTable != table->values || held.ThrTableStep != table->step) {
      auto withTable = std::make_shared<Inputs>(*start.inputs);
      withTable->thr.ThrTable = table->values;
      withTable->thr.ThrTableStep = table->step;
      start.inputs = std::move(withTable);
    }
  }
  PrepareTrial(start.model, start.protocol, *start.inputs, start.run);
  return start;
}

}  // namespace hhlab
