/*
 * Sets the AHP gate wAHP to its steady value at the present voltage.
 */
#include "engine/object/channel_ahp.h"

#include "engine/object/neuron.h"

namespace hhlab {

void TAHP::SteadyState() { S().wAHP = AHPRates(V_mV()).inf; }

}  // namespace hhlab
