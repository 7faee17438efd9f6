// Model presets: the standard parameters of each model family.
#pragma once

#include "core/neuron_properties.h"

namespace hhlab {

// Full preset: membrane defaults, the family part, the reset voltage and the
// physical constants.
void SetNrnPars(NeuronProperties& P);
// Family part: conductances, reversals, rate coefficients and threshold-model
// values of HH_type (also run alone when HH_order changes).
void SetHHTypePars(NeuronProperties& P);
// Resurgent Na coefficients of NaR_type ("Cummins"; any other value is "Zastek").
void SetNaRPars(NeuronProperties& P);

}  // namespace hhlab
