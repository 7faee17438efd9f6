// One trial: a prepared neuron run stepped through a protocol on either
// engine, with its spike measurement, its deviation from the recorded sample
// and the traces asked for, returned as a value. The front ends (RunClamp)
// and the analyses (sweeps, maps, ensembles) are built on it; it never sees a
// Session.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_run.h"
#include "core/observer.h"
#include "core/protocol.h"
#include "core/recordables.h"

namespace hhlab {

enum class Engine : int32_t {
  Object,      // the neuron and channel classes (the run driver's engine)
  Procedural,  // the procedural step
};

// What a trial does when its observer asks it to stop.
enum class OnStop {
  EndEarly,  // end at once: RunTrial throws Stopped (core/stopped.h)
  Complete,  // run every step: a fit ends only between its iterations
};

struct TrialRequest {
  Engine engine = Engine::Object;
  OnStop onStop = OnStop::EndEarly;
  // Recordables (indices into Recordables()) sampled every traceEvery steps,
  // from step traceEvery on; none by default.
  std::vector<int> traces;
  int32_t traceEvery = 1;
  // Recordables the monitor reads (written or drawn), besides the traces.
  // With onlyWhatIsRead, the object engine does not advance a channel whose
  // conductance is 0 and whose gates and current nothing here reads: V, the
  // spikes and every value read are the same, and the run is faster. Off by
  // default, so that whoever reads the run's state afterwards finds every
  // gate advanced. Not applied to the threshold model, whose threshold reads
  // the K-type gates.
  bool onlyWhatIsRead = false;
  std::vector<int> read;
};

struct TrialResult {
  double RmsDev = 0;    // deviation of the model from the sample (Protocol::Smpl)
  Measurement meas;     // spike registers at the end: nSpikes, Freq, ISI, Vpeak, WidthAP, ...
  double Vrest = 0;     // V, resting potential of the prepared record
  int32_t steps = 0;    // steps run
  std::vector<double> t;                    // s, times of the trace samples
  std::vector<std::vector<double>> traces;  // one per requested recordable, in request order
};

// What a front end does at every step besides the measures (drawing,
// writing): called after the neuron step and the comparison value, before the
// spike measurement. draw and write tick every n_Draw and n_Write steps.
class TrialMonitor {
 public:
  virtual ~TrialMonitor() = default;
  virtual void Step(const RecordView& v, bool draw, bool write) = 0;
  // At which steps Step does anything, asked once per trial: at every step,
  // at the draw ticks, at the write ticks. Step is called only at those.
  // With values, Step is called at the trial's first step too, and every
  // other step passes its voltage and comparison value to Values: a monitor
  // that follows V between its ticks needs no more, and the run's copy of
  // the state is then brought up to date only for the steps Step reads.
  struct Reads {
    bool everyStep = true, atDraw = true, atWrite = true, values = false;
  };
  virtual Reads WhenReads() const { return {}; }
  // t in s, V in V, Vmod as the run's comparison value.
  virtual void Values(double t, double V, double Vmod) { (void)t, (void)V, (void)Vmod; }

  // With onlyWhatIsRead, the channels RunTrial holds unadvanced: told before
  // the first step and after every change.
  virtual void Held(const std::array<bool, 13>& held) { (void)held; }

  // What the monitor reads changed mid-run (a chart shown or hidden): with
  // onlyWhatIsRead, RunTrial reads `read` in place of the request's list
  // from the next step on.
  bool readChanged = false;
  std::vector<int> read;
};

// The run at rest for the protocol: the procedural preparation (resting state,
// derived leak parameters in m.NP, clock and registers cleared). A sweep
// prepares once and copies the run to every point.
void PrepareTrial(Model& m, const Protocol& p, const Inputs& in, NeuronRun& run);

// Steps the prepared run from its present step to p.NSteps (one step at
// least): the stimulus of p, the engine of the request, the comparison value
// Vmod and the deviation from the sample, the spike measurement, and
// observer.Poll() at every StepsPerPoll-th step and the last. run keeps the
// state at the end (the object engine's neuron state as its last step left
// it, before the measurement, in run.NV).
// Throws an input Error when m cannot be run (CheckRunnable), a numeric Error
// at the first step whose state is not finite (finite_state.h) or when the
// deviation is not, and Stopped when the observer stops it (OnStop::EndEarly);
// run then holds the state where it ended.
TrialResult RunTrial(const Model& m, const Protocol& p, const Inputs& in, NeuronRun& run, const TrialRequest& req,
                     RunObserver& observer, TrialMonitor* monitor = nullptr);

}  // namespace hhlab
