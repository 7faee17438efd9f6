// The factory that turns a parameter record into a running neuron.
#pragma once

#include <memory>
#include <string>

#include "core/neuron_properties.h"
#include "core/session.h"
#include "engine/object/neuron.h"

namespace hhlab {

// Why a record cannot be run, or an empty string when it can:
// - an unknown HH_type for a conductance-based or threshold model;
// - "2-points" with ro <= 0 (the dendritic update divides by gd = ro gs);
// - a rate coefficient k = 0 that the family's kinetics divide by.
std::string CheckRunnable(const NeuronProperties& P);

// Creates the neuron of P: the threshold neuron when ThrModel = 1, else the
// LIF neuron when LIF_model = 1, else the family of HH_type. The neuron takes
// a copy of P and reads t and dt from s. Throws an input Error with the
// message of CheckRunnable when P cannot be run.
std::unique_ptr<TNeuron> CreateNrn(const NeuronProperties& P, Session& s);

}  // namespace hhlab
