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

// Sets uu and ss, runs, discards the deviation.
void RunClampUS(Session& s, double u, double s_);
// What a run does when its observer asks it to stop.
enum class OnStop {
  EndEarly,  // end at once, commit no output, throw Stopped (core/stopped.h)
  Complete,  // run every step: a fit ends only between its iterations
};

// One run of NSteps steps; returns the root-mean-square deviation RmsDev of
// the model from the selected sample. Throws hhlab::Error for input a run
// cannot start with (CheckSessionForRun, a missing sample file), for output
// files that cannot be written, a numeric Error at the first step whose
// state is not finite (finite_state.h) or when the deviation is not, and
// Stopped when it was stopped (OnStop::EndEarly; s.run.stopped is then set).
// A run that throws commits no output file: the earlier files of its outputs
// stay as they were.
double RunClamp(Session& s, OnStop onStop = OnStop::EndEarly);

StepInputs StimulusTerms(Session& s);
// One step of the spike measurement after a neuron step.
void MeasureSpikes(Session& s, NeuronState& S, int32_t& phase);
void DetectSpike(Session& s, double& tSpike, int32_t& phase, double V, double dVdt, double d2Vdt2,
                 double Vthr);
// Time of the parabola's vertex through samples at t, t - dt, t - 2 dt,
// relative to t (<= 0); the peak value goes to peak when there is one.
double PeakFit(double y0, double y1, double y2, double dt, double& peak);

}  // namespace hhlab
