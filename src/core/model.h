// What a run simulates: the parameter record and what is resolved from its
// strings once per run (family, compartments, slow-Na kinetics), so that no
// step compares strings. A value: cheap to copy once per trial, read-only
// during it.
#pragma once

#include <string>

#include "core/neuron_properties.h"
#include "core/procedural_state.h"

namespace hhlab {

struct Model {
  NeuronProperties NP;
  ProceduralDispatch dispatch;
};

// Why a record cannot be run, or an empty string when it can:
// - an unknown HH_type for a conductance-based or threshold model;
// - "2-points" with ro <= 0 (the dendritic update divides by gd = ro gs);
// - a rate coefficient k = 0 that the family's kinetics divide by.
std::string CheckRunnable(const NeuronProperties& P);

// Family by HH_type, slow Na by NaR_type ("Cummins" for every family; the
// Lyle kinetics for Lyle otherwise; the generic form for the rest),
// compartments by HH_order. An unknown family computes no active current.
ProceduralDispatch DispatchOf(const NeuronProperties& P);

// The record with its dispatch resolved.
Model ModelOf(const NeuronProperties& P);

}  // namespace hhlab
