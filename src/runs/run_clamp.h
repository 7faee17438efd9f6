// The run driver of the workbench: one simulated experiment on the session's
// model, a trial (runs/trial.h) on the object engine with the session's
// protocol and samples, drawn on the session's observer and written to the
// files its settings ask for; the results stay in the session.
#pragma once

#include "core/session.h"
#include "runs/measure_spikes.h"
#include "runs/trial.h"

namespace hhlab {

// Sets uu and ss, runs, discards the deviation.
void RunClampUS(Session& s, double u, double s_);
// One run of NSteps steps; returns the root-mean-square deviation RmsDev of
// the model from the selected sample. Throws hhlab::Error for input a run
// cannot start with (CheckSessionForRun, a missing sample file), for output
// files that cannot be written, a numeric Error at the first step whose
// state is not finite (finite_state.h) or when the deviation is not, and
// Stopped when it was stopped (OnStop::EndEarly; s.run.stopped is then set).
// A run that throws commits no output file: the earlier files of its outputs stay as they were. Leaves
// the prepared record in NP and the run's state where it ended in NV, proc,
// meas, run.t, run.iStep ...
double RunClamp(Session& s, OnStop onStop = OnStop::EndEarly);

}  // namespace hhlab
