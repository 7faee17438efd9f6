// The pieces of a trial taken from a session and the state of a run put back:
// the front ends keep their values in the Session, the engines and the trial
// driver read a Model, a Protocol and the Inputs and step a NeuronRun.
#pragma once

#include "core/model.h"
#include "core/neuron_run.h"
#include "core/protocol.h"
#include "core/session.h"

namespace hhlab {

// NP with the dispatch the session resolved last (resolved here if it never was).
Model ModelOf(const Session& s);
// The run values and settings a step reads.
Protocol ProtocolOf(const Session& s);
// The session's present neuron: its state records, clock, registers and
// random stream.
NeuronRun RunOf(const Session& s);
// Leaves a run's state in the session, where the windows and the files read it.
void KeepRun(Session& s, const NeuronRun& r);

}  // namespace hhlab
