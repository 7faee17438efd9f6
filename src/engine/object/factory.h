// The factory that turns a parameter record into a running neuron.
#pragma once

#include <memory>

#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/session.h"
#include "engine/object/neuron.h"

namespace hhlab {

// Creates the neuron of P: the threshold neuron when ThrModel = 1, else the
// LIF neuron when LIF_model = 1, else the family of HH_type. The neuron takes
// a copy of P, reads its clock from r (t, dt), its threshold tables from in,
// and registers threshold spikes in r.meas.ISI; r and in outlive it. Throws
// an input Error with the message of CheckRunnable (core/model.h) when P
// cannot be run.
std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, NeuronRun& r, const Inputs& in);
// The same bound to any clock and tables.
std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, const NeuronBinding& b);

// The threshold table that P's neuron reads (threshold and LIF neurons of
// Lyle and Chow), loaded into the session's inputs if it is not loaded yet.
// Tables are read before a neuron starts, never during its steps.
void LoadNeuronTables(Session& s, const NeuronProperties& P);

// A neuron on the session's own clock (run.t, run.dt), inputs and ISI, after
// LoadNeuronTables.
std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, Session& s);

}  // namespace hhlab
