// The run driver: one simulated experiment on the object engine, its stimulus,
// spike measurement and deviation from the recorded sample.
#pragma once

#include <cstdint>

#include "core/neuron_state.h"
#include "core/session.h"

namespace hhlab {

// Inputs of one neuron step at the present t.
struct StepInputs {
  double uDen = 0, sDen = 0, tt = 0, Iinj = 0, Vcmd = 0;
};

// What a run does when the observer reports a stop request.
enum class OnStop {
  End,       // the run ends after the step in progress (a run the user started)
  Complete,  // the run completes its steps (a run inside a larger operation
             // that stops at a point of its own, such as a fit's iteration)
};

// Sets uu and ss, runs, discards the deviation.
void RunClampUS(Session& s, double u, double s_);
// One run of NSteps steps; returns the root-mean-square deviation RmsDev of
// the model from the selected sample. Throws hhlab::Error for input a run
// cannot start with (a model that cannot run, a missing sample file) and
// for output files that cannot be written.
// A run that a stop request ends early sets s.run.stopped, commits no output
// file (an earlier file of the same name stays as it was) and returns the
// deviation of the steps it made.
double RunClamp(Session& s, OnStop onStop = OnStop::End);

StepInputs StimulusTerms(Session& s);
// One step of the spike measurement after a neuron step.
void MeasureSpikes(Session& s, NeuronState& S, int32_t& phase);
void DetectSpike(Session& s, double& tSpike, int32_t& phase, double V, double dVdt, double d2Vdt2,
                 double Vthr);
// Time of the parabola's vertex through samples at t, t - dt, t - 2 dt,
// relative to t (<= 0); the peak value goes to peak when there is one.
double PeakFit(double y0, double y1, double y2, double dt, double& peak);

}  // namespace hhlab
