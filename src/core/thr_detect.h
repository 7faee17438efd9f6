// Threshold-crossing detector of the threshold and integrate-and-fire models,
// shared by both engines and the run driver's spike measurement.
#pragma once

#include <cstdint>

#include "core/neuron_properties.h"

namespace hhlab {

// Decides whether a spike starts at time t: V above Vthr counts when the last
// spike is older than the spike duration dT_AP and the voltage is not
// accelerating upward too fast (d2Vdt2 < 1000 V/s^2), or always for a
// passive membrane. A spike sets phase to 2, tSpike to t and the interval ISI.
void ThrDetect(double t, double& ISI, const NeuronProperties& P, double& tSpike, int32_t& phase, double V,
               double Vthr, double d2Vdt2);

}  // namespace hhlab
