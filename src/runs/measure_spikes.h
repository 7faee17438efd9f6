// Spike measurement of a run, step by step: detection of spikes at their
// peak, firing rate and intervals, peak value, spike width and the quiet-time
// averages between spikes, in the run's registers (NeuronRun::meas).
#pragma once

#include <cstdint>

#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/neuron_state.h"

namespace hhlab {

// One step of the spike measurement after a neuron step: S is the stepped
// neuron's state (its tSpike and phase are updated), P the run's record.
void MeasureSpikes(const NeuronProperties& P, NeuronRun& r, NeuronState& S, int32_t& phase);
void DetectSpike(const NeuronProperties& P, NeuronRun& r, double& tSpike, int32_t& phase, double V, double dVdt,
                 double d2Vdt2, double Vthr);
// Time of the parabola's vertex through samples at t, t - dt, t - 2 dt,
// relative to t (<= 0); the peak value goes to peak when there is one.
double PeakFit(double y0, double y1, double y2, double dt, double& peak);

}  // namespace hhlab
