/*
 * Builds sessions and neurons for tests. ExampleSession loads an example parameter file from the
 * source tree into a started session. PresetSession sets a family's presets and dt. RestingNeuron
 * initialises a neuron with the clock at zero. StepNeuron advances the neuron while keeping iStep
 * and t in step, and collects the upward crossings of 0.
 */
#include "support/sessions.h"

#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "io/load_sequence.h"
#include "workbench/session_start.h"

namespace hhlab::test {

std::unique_ptr<Session> ExampleSession(const std::string& workDir, const std::string& name) {
  auto s = std::make_unique<Session>();
  StartSession(*s, workDir);
  s->ParamFileName = std::string(HHLAB_SOURCE_DIR) + "/examples/" + name;
  LoadParameterFile(*s);
  return s;
}

std::unique_ptr<Session> PresetSession(const std::string& family, const std::string& order,
                                       const std::string& NaR_type) {
  auto s = std::make_unique<Session>();
  s->NP.HH_type = family;
  s->NP.HH_order = order;
  s->NP.NaR_type = NaR_type;
  SetNrnPars(s->NP);
  s->SetDt(5e-5);
  return s;
}

std::unique_ptr<TNeuron> RestingNeuron(Session& s) {
  auto nrn = CreateNrn(s.NP, s);
  s.run.t = 0;
  s.run.iStep = 0;
  nrn->Init();
  return nrn;
}

TChannel& ChannelOf(TNeuron& nrn, int slot) {
  return dynamic_cast<TCondBasedNrn&>(nrn).Channel(slot);
}

std::vector<double> StepNeuron(Session& s, TNeuron& nrn, int n, double Iinj) {
  std::vector<double> spikes;
  for (int i = 0; i < n; ++i) {
    ++s.run.iStep;
    // t is derived from iStep rather than summed step by step, so it matches the value iStep * dt
    // exactly.
    s.run.t = s.run.iStep * s.run.dt;
    const double before = nrn.S.V;
    nrn.Step(0, 0, 0, 0, 0, Iinj, 0);
    if (before < 0 && nrn.S.V >= 0) {
      // Linear interpolation of the crossing within the step.
      const double f = before / (before - nrn.S.V);
      // For example, before = -10 and after = 30 give f = 0.25, so the crossing is a quarter step
      // after t - dt.
      spikes.push_back(s.run.t - s.run.dt + f * s.run.dt);
    }
  }
  return spikes;
}

}  // namespace hhlab::test
