// What one step of a neuron reads, and the run it advances: the parameter
// record and its resolved dispatch (a Model), the Protocol, the Inputs, and
// the NeuronRun. A bundle of references made once per trial; no Session.
#pragma once

#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_run.h"
#include "core/protocol.h"

namespace hhlab {

struct RunContext {
  RunContext(const Model& m, const Protocol& p, const Inputs& in, NeuronRun& r)
      : NP(m.NP), dispatch(m.dispatch), protocol(p), inputs(in), run(r) {}
  RunContext(const NeuronProperties& P, const ProceduralDispatch& d, const Protocol& p, const Inputs& in,
             NeuronRun& r)
      : NP(P), dispatch(d), protocol(p), inputs(in), run(r) {}

  const NeuronProperties& NP;
  const ProceduralDispatch& dispatch;
  const Protocol& protocol;
  const Inputs& inputs;
  NeuronRun& run;
};

}  // namespace hhlab
