#include "support/procedural_run.h"

#include "core/finite_state.h"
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
  std::vector<double> spikes;
  for (int i = 0; i < n; ++i) {
    ++s.run.iStep;
    s.run.t = s.run.iStep * s.run.dt;
    const double before = s.NV.V;
    StepProcedural(s);
    if (!IsFiniteState(s.NV)) throw NonFiniteStateError(s.NV, s.run.iStep, s.run.t);
    if (before < 0 && s.NV.V >= 0) spikes.push_back(s.run.t - s.run.dt * (1 - before / (before - s.NV.V)));
  }
  return spikes;
}

}  // namespace hhlab::test
