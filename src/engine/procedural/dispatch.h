// Resolution of the procedural engine's kinetics from the record's strings.
#pragma once

#include "core/neuron_properties.h"
#include "core/procedural_state.h"
#include "core/session.h"

namespace hhlab {

// Family by HH_type, slow Na by NaR_type ("Cummins" for every family; the Lyle
// kinetics for Lyle otherwise; the generic form for the rest), compartments by
// HH_order. An unknown family computes no active current.
ProceduralDispatch DispatchOf(const NeuronProperties& P);

// Stores DispatchOf(NP) in s.proc.dispatch; PrepareRun calls it once per run.
void ResolveDispatch(Session& s);

}  // namespace hhlab
