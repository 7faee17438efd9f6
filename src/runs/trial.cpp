#include "runs/trial.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "core/error.h"
#include "core/finite_state.h"
#include "core/run_context.h"
#include "core/sample_set.h"
#include "core/stopped.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/object/slots_read.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "engine/procedural/stimulus.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

// The ticks at steps from + n, from + 2n, ... of a run (n >= 1), kept as the
// step of the next one, so that a step between ticks needs no bookkeeping.
class Ticks {
 public:
  Ticks(int32_t from, int32_t n) : n_(n), next_(int64_t{from} + n) {}
  // Whether step i is a tick. Every step that may be one is asked, in order.
  bool At(int32_t i) {
    if (i < next_) return false;
    next_ += n_;
    return true;
  }
  int64_t Next() const { return next_; }

 private:
  int64_t n_, next_;
};

// Inputs of one object-neuron step at the present t.
struct StepInputs {
  double uDen = 0, sDen = 0, tt = 0, Iinj = 0, Vcmd = 0;
};

bool IsPositiveZero(double x) { return x == 0 && !std::signbit(x); }

// The stimulus terms of the object neuron's steps, with what holds for the
// whole run decided once: a constant current step without noise or meanders
// is one comparison per step (InjectedCurrent's own expression for its value,
// evaluated once), the clamp command is formed only where the membrane takes
// it (voltage and conductance clamp), and synaptic-type inputs that are +0.0
// stay +0.0 inside and outside their window.
class Stimulus {
 public:
  explicit Stimulus(const RunContext& c)
      : c_(c),
        constantStep_(c.protocol.Freq_Iind == 0 && c.protocol.noise != NoiseKind::Current &&
                      !((c.protocol.reset == ResetKind::Meanders ||
                         c.protocol.reset == ResetKind::MeandersExceptApexes) &&
                        c.protocol.FC_freq > 0)),
        clamped_(c.NP.If_I_V_or_g == 1 || c.NP.If_I_V_or_g == 3),
        synaptic_(!(IsPositiveZero(c.protocol.uu) && IsPositiveZero(c.protocol.ss) &&
                    IsPositiveZero(c.protocol.tt))) {
    const double toDensity = c.NP.Square * 1e9;  // pA -> mA/cm^2
    const double noise = 0;
    stepCurrent_ = (c.protocol.Iind + noise) / toDensity;
  }

  StepInputs At() const {
    const Protocol& p = c_.protocol;
    const double t = c_.run.t;
    StepInputs in;
    if (constantStep_) {
      const double d = t - p.t_IindShift;
      in.Iinj = (0 < d && d <= p.t_Iind ? stepCurrent_ : 0.0) + c_.run.du_Reset;
    } else {
      in.Iinj = InjectedCurrent(c_) + c_.run.du_Reset;
    }
    if (clamped_) in.Vcmd = ClampCommand(c_, t);
    // The synaptic-type inputs act only inside the input window, ends included.
    if (synaptic_ && !(t < p.t_IindShift || t > p.t_IindShift + p.t_Iind)) {
      in.uDen = p.uu;
      in.sDen = p.ss;
      in.tt = p.tt;
    }
    return in;
  }

  // Whether any synaptic-type input is other than +0.0.
  bool Synaptic() const { return synaptic_; }
  // Whether a step reads the run's copy of the neuron state (the meanders
  // read V and Vold of the step before).
  bool ReadsRunState() const { return !constantStep_; }

 private:
  const RunContext& c_;
  bool constantStep_, clamped_, synaptic_;
  double stepCurrent_ = 0;  // mA/cm^2, the injected current inside the window of a constant step
};

// The model value compared with the sample in this step.
void UpdateVmod(const NeuronProperties& P, const Protocol& p, const NeuronState& V, NeuronRun& r) {
  switch (P.If_I_V_or_g) {
    case 1: r.Vmod = V.PSC; break;             // clamp current, pA
    case 2: r.Vmod = V.V - P.Vrest; break;     // voltage relative to rest
    case 3: {
      // Conductance read-out: current density over the driving force of the
      // clamped voltage. At the reversal potential itself the quotient is
      // 0/0; the previous value stands.
      const double drive = V.Vold - p.Vrev_g;
      if (drive != 0) r.Vmod = V.PSC / (P.Square * 1e9) / drive;
      break;
    }
    default: break;
  }
}

// The channel currents of the object neuron's last step, where the charts and
// the recordables look for them; with the threshold model also its K-type
// gates and wAHP, which the recordables read from the threshold state.
void PublishObjectState(const TCondBasedNrn& nrn, bool thresholdModel, ProceduralState& p) {
  p.INA = nrn.LastCurrent(kSlotNa);
  p.IK = nrn.LastCurrent(kSlotK);
  p.IKA = nrn.LastCurrent(kSlotKA);
  p.IKM = nrn.LastCurrent(kSlotKM);
  p.IKD = nrn.LastCurrent(kSlotKD);
  p.IH = nrn.LastCurrent(kSlotH);
  p.INaR = nrn.LastCurrent(kSlotNaR);
  p.IAHP = nrn.LastCurrent(kSlotAHP);
  p.ICaH = nrn.LastCurrent(kSlotCaH);
  p.ICaT = nrn.LastCurrent(kSlotCaT);
  p.IKCa = nrn.LastCurrent(kSlotKCa);
  p.INaP = nrn.LastCurrent(kSlotNaP);
  p.IBst = nrn.LastCurrent(kSlotBst);
  if (thresholdModel) {
    const NeuronState& S = nrn.S;
    ThrStateRec& T = p.ThrState;
    T.nn = S.nn;
    T.yK = S.yK;
    T.nA = S.nA;
    T.lA = S.lA;
    T.xD = S.xD;
    T.yD = S.yD;
    T.mH = S.mH;
    T.wAHP = S.wAHP;
    T.nM = S.nM;
  }
}

// The procedural engine steps the run's own state.
class ProceduralStepper {
 public:
  explicit ProceduralStepper(const RunContext& c) : c_(c) {}
  NeuronState& Step() {
    StepProcedural(c_);
    return c_.run.NV;
  }
  void Sync() {}
  void SyncAsBeforeMeasure(double, int32_t) {}
  bool SyncEveryStep() const { return false; }
  void SyncAtSomeSteps(bool) {}

 private:
  const RunContext& c_;
};

// The object neuron steps its own state; the run's copy of it (run.NV) and
// the channel currents in run.proc are brought up to date only where someone
// reads them (Sync): the monitor, the traces, the meanders of the next step,
// the last step, and a run that ends early. Each Sync takes the state as the
// step left it, before the spike measurement marks its spike time and phase.
class ObjectStepper {
 public:
  // leaveUnread, when given, takes a new list of what the monitor reads
  // whenever the monitor says it changed (a chart shown or hidden mid-run).
  ObjectStepper(const RunContext& c, TNeuron& neuron, TCondBasedNrn* channels, bool thresholdModel,
                TrialMonitor* monitor, std::function<void(const std::vector<int>&)> leaveUnread)
      : c_(c),
        stimulus_(c),
        neuron_(neuron),
        channels_(channels),
        thresholdModel_(thresholdModel),
        monitor_(monitor),
        leaveUnread_(std::move(leaveUnread)) {}
  NeuronState& Step() {
    if (monitor_ && monitor_->readChanged) {
      monitor_->readChanged = false;
      if (leaveUnread_) leaveUnread_(monitor_->read);
    }
    const StepInputs s = stimulus_.At();
    if (stimulus_.Synaptic())
      neuron_.Step(s.uDen, s.sDen, 0, 0, s.tt, s.Iinj, s.Vcmd);
    else
      neuron_.StepInjected(s.Iinj, s.Vcmd);
    return neuron_.S;
  }
  void Sync() {
    if (gSumDeferred_) channels_->ComputeGSum();
    c_.run.NV = neuron_.S;
    if (channels_) PublishObjectState(*channels_, thresholdModel_, c_.run.proc);
  }
  // Sync after the spike measurement: tSpike and phase as the step left them.
  void SyncAsBeforeMeasure(double tSpike, int32_t phase) {
    Sync();
    c_.run.NV.tSpike = tSpike;
    c_.run.NV.phase = phase;
  }
  bool SyncEveryStep() const { return stimulus_.ReadsRunState(); }
  // With Sync at some steps only, the neuron leaves the sum of the active
  // conductances, which no step of the threshold-free families reads, to
  // Sync (not the threshold model, whose threshold may follow it).
  void SyncAtSomeSteps(bool some) {
    gSumDeferred_ = some && channels_ && !thresholdModel_;
    if (channels_) channels_->DeferGSum(gSumDeferred_);
  }

 private:
  const RunContext& c_;
  const Stimulus stimulus_;
  TNeuron& neuron_;
  TCondBasedNrn* channels_;
  bool thresholdModel_;
  TrialMonitor* monitor_;
  std::function<void(const std::vector<int>&)> leaveUnread_;
  bool gSumDeferred_ = false;
};

// The step loop shared by both engines: the stepper advances the neuron and
// returns the state the spike measurement updates.
template <class Stepper>
TrialResult Loop(const Model& m, const Protocol& p, const Inputs& in, NeuronRun& run, const TrialRequest& req,
                 RunObserver& observer, TrialMonitor* monitor, Stepper& stepper) {
  TrialResult res;
  const NeuronProperties& P = m.NP;
  const RecordView view{P, p, in, run};
  const int32_t col = p.Smpl;
  const bool compare = col >= 0 && col < kSampleCols;
  const size_t nTraces = req.traces.size();
  const int32_t traceEvery = req.traceEvery > 0 ? req.traceEvery : 1;
  if (nTraces > 0) {
    const size_t n = static_cast<size_t>(p.NSteps > run.iStep ? p.NSteps - run.iStep : 1) / traceEvery + 1;
    res.t.reserve(n);
    res.traces.assign(nTraces, {});
    for (auto& trace : res.traces) trace.reserve(n);
  }
  const TrialMonitor::Reads reads = monitor ? monitor->WhenReads() : TrialMonitor::Reads{false, false, false, false};
  const bool syncEveryStep = stepper.SyncEveryStep() || reads.everyStep;
  stepper.SyncAtSomeSteps(!syncEveryStep);
  const bool monitorTicks = reads.everyStep || reads.atDraw || reads.atWrite;
  const bool stopEarly = req.onStop == OnStop::EndEarly;
  const SpikeMeter meter(P, run);
  // The deviation after step n is sqrt(sum of the counted d^2 / n) for the last
  // counted step n: the running form sqrt(d^2/n + R^2 (n-1)/n) telescopes to it.
  double sumSquares = 0;
  int32_t lastCounted = 0;
  int32_t compared = 0;
  int32_t phase = kPhaseIdle;
  const int32_t stepsPerPoll = observer.StepsPerPoll();
  const int32_t first = run.iStep;
  Ticks drawTicks(first, p.n_Draw > 0 ? p.n_Draw : 1), writeTicks(first, p.n_Write > 0 ? p.n_Write : 1),
      traceTicks(first, traceEvery), pollTicks(first, stepsPerPoll > 0 ? stepsPerPoll : 1);
  // Unless the monitor follows every step, the steps between the ticks, the
  // polls and the last step are quiet: nothing reads them but the spike
  // measurement. Steps before nextBusy are quiet.
  const bool quietSteps = !syncEveryStep && !reads.values;
  int64_t nextBusy = first + 1;
  do {
    ++run.iStep;
    run.t = run.iStep * run.dt;
    NeuronState& S = stepper.Step();
    // Before anything of this step is written, drawn or measured.
    if (!IsFiniteState(S)) {
      stepper.Sync();
      throw NonFiniteStateError(run.NV, run.iStep, run.t);
    }
    UpdateVmod(P, p, S, run);
    if (compare && run.t > p.t_IindShift && run.iStep < kDeviationRows) {
      const double d = in.samples.at(run.iStep, col) - run.Vmod;
      sumSquares += d * d;
      lastCounted = run.iStep;
      ++compared;
    }
    if (run.iStep < nextBusy) {
      meter.Measure(run, S, phase);
      continue;
    }
    // The draw and write ticks matter only to a monitor that is called.
    const bool draw = monitorTicks && drawTicks.At(run.iStep), write = monitorTicks && writeTicks.At(run.iStep);
    const bool monitorReads = reads.everyStep || (reads.atDraw && draw) || (reads.atWrite && write) ||
                              (reads.values && run.iStep == first + 1);
    const bool traceNow = nTraces > 0 && traceTicks.At(run.iStep);
    const bool synced = syncEveryStep || monitorReads || traceNow || run.iStep >= p.NSteps;
    if (synced) stepper.Sync();
    if (monitorReads)
      monitor->Step(view, draw, write);
    else if (reads.values)
      monitor->Values(run.t, S.V, run.Vmod);
    if (traceNow) {
      res.t.push_back(run.t);
      for (size_t k = 0; k < nTraces; ++k) res.traces[k].push_back(RecordValue(req.traces[k], view));
    }
    const double tSpikeBefore = S.tSpike;
    const int32_t phaseBefore = S.phase;
    meter.Measure(run, S, phase);
    // Poll honours Pause.
    if ((pollTicks.At(run.iStep) || run.iStep >= p.NSteps) && !observer.Poll() && stopEarly) {
      if (!synced) stepper.SyncAsBeforeMeasure(tSpikeBefore, phaseBefore);
      throw Stopped(run.t);
    }
    if (quietSteps) {
      nextBusy = std::min<int64_t>(pollTicks.Next(), p.NSteps);
      if (monitorTicks) nextBusy = std::min({nextBusy, drawTicks.Next(), writeTicks.Next()});
      if (nTraces > 0) nextBusy = std::min(nextBusy, traceTicks.Next());
    } else {
      nextBusy = run.iStep + 1;
    }
  } while (run.iStep < p.NSteps);

  res.steps = run.iStep - first;
  res.RmsDev = lastCounted > 0 ? std::sqrt(sumSquares / lastCounted) : 0.0;
  // Finite model values far from the sample can still overflow the sum of squares.
  if (!std::isfinite(res.RmsDev))
    throw NumericError("The deviation from sample " + std::to_string(col) +
                       " is not finite: the model's values are too far from the sample to compare");
  run.meas.RmsDev = res.RmsDev;
  run.meas.nCompared = compared;
  res.meas = run.meas;
  res.Vrest = P.Vrest;
  return res;
}

}  // namespace

void PrepareTrial(Model& m, const Protocol& p, const Inputs& in, NeuronRun& run) {
  if (std::string why = CheckRunnable(m.NP); !why.empty()) throw InputError(std::move(why));
  m.dispatch = DispatchOf(m.NP);
  PrepareProcedural(m, p, in, run);
}

TrialResult RunTrial(const Model& m, const Protocol& p, const Inputs& in, NeuronRun& run, const TrialRequest& req,
                     RunObserver& observer, TrialMonitor* monitor) {
  run.dt = p.dt;
  const RunContext c(m, p, in, run);
  if (req.engine == Engine::Procedural) {
    if (std::string why = CheckRunnable(m.NP); !why.empty()) throw InputError(std::move(why));
    ProceduralStepper stepper(c);
    return Loop(m, p, in, run, req, observer, monitor, stepper);
  }
  std::unique_ptr<TNeuron> nrn = CreateNrn(m.NP, run, in);
  nrn->Init();
  TCondBasedNrn* channels = dynamic_cast<TCondBasedNrn*>(nrn.get());  // none for LIF
  const bool thresholdModel = m.NP.ThrModel == 1;
  static_assert(std::tuple_size_v<decltype(channels->Held())> == std::tuple_size_v<std::array<bool, 13>>);
  const bool holdUnread = req.onlyWhatIsRead && channels && !thresholdModel;
  const auto leaveUnread = [&](const std::vector<int>& what) {
    std::vector<int> read = what;
    read.insert(read.end(), req.traces.begin(), req.traces.end());
    channels->LeaveUnread(SlotsRead(read));
    if (monitor) monitor->Held(channels->Held());
  };
  std::function<void(const std::vector<int>&)> onReadChanged;
  if (holdUnread) {
    leaveUnread(req.read);
    onReadChanged = leaveUnread;
  }
  ObjectStepper stepper(c, *nrn, channels, thresholdModel, monitor, std::move(onReadChanged));
  return Loop(m, p, in, run, req, observer, monitor, stepper);
}

}  // namespace hhlab
