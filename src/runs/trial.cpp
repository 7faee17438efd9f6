#include "runs/trial.h"

#include <cmath>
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

// True at every n-th tick: steps n, 2n, ... of a run (n >= 1), without an
// integer division per step.
class Every {
 public:
  explicit Every(int32_t n) : n_(n), left_(n) {}
  bool Tick() {
    if (--left_ > 0) return false;
    left_ = n_;
    return true;
  }

 private:
  int32_t n_, left_;
};

// Inputs of one object-neuron step at the present t.
struct StepInputs {
  double uDen = 0, sDen = 0, tt = 0, Iinj = 0, Vcmd = 0;
};

StepInputs StimulusTerms(const RunContext& c) {
  const Protocol& p = c.protocol;
  const double t = c.run.t;
  StepInputs in;
  in.uDen = p.uu;
  in.sDen = p.ss;
  in.tt = p.tt;
  in.Iinj = InjectedCurrent(c) + c.run.du_Reset;
  in.Vcmd = ClampCommand(c, t);
  // The synaptic-type inputs act only inside the input window, ends included.
  if (t < p.t_IindShift || t > p.t_IindShift + p.t_Iind) in.uDen = in.sDen = in.tt = 0;
  return in;
}

// The model value compared with the sample in this step.
void UpdateVmod(const NeuronProperties& P, const Protocol& p, NeuronRun& r) {
  const NeuronState& V = r.NV;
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

// The step loop shared by both engines: stepNeuron advances the neuron and
// leaves its state in run.NV, and returns the state the spike measurement
// updates.
template <class StepNeuron>
TrialResult Loop(const Model& m, const Protocol& p, const Inputs& in, NeuronRun& run, const TrialRequest& req,
                 RunObserver& observer, TrialMonitor* monitor, StepNeuron stepNeuron) {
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
  // The deviation after step n is sqrt(sum of the counted d^2 / n) for the last
  // counted step n: the running form sqrt(d^2/n + R^2 (n-1)/n) telescopes to it.
  double sumSquares = 0;
  int32_t lastCounted = 0;
  int32_t compared = 0;
  int32_t phase = kPhaseIdle;
  Every drawStep(p.n_Draw > 0 ? p.n_Draw : 1), writeStep(p.n_Write > 0 ? p.n_Write : 1),
      traceStep(traceEvery);
  const int32_t first = run.iStep;
  do {
    ++run.iStep;
    run.t = run.iStep * run.dt;
    NeuronState& measured = stepNeuron();
    // Before anything of this step is written, drawn or measured.
    if (!IsFiniteState(run.NV)) throw NonFiniteStateError(run.NV, run.iStep, run.t);
    UpdateVmod(P, p, run);
    if (compare && run.t > p.t_IindShift && run.iStep < kDeviationRows) {
      const double d = in.samples.at(run.iStep, col) - run.Vmod;
      sumSquares += d * d;
      lastCounted = run.iStep;
      ++compared;
    }
    const bool draw = drawStep.Tick(), write = writeStep.Tick();
    if (monitor) monitor->Step(view, draw, write);
    if (nTraces > 0 && traceStep.Tick()) {
      res.t.push_back(run.t);
      for (size_t k = 0; k < nTraces; ++k) res.traces[k].push_back(RecordValue(req.traces[k], view));
    }
    MeasureSpikes(P, run, measured, phase);
    // Poll honours Pause.
    if (!observer.Poll() && req.onStop == OnStop::EndEarly) throw Stopped(run.t);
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
    return Loop(m, p, in, run, req, observer, monitor, [&c]() -> NeuronState& {
      StepProcedural(c);
      return c.run.NV;
    });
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
  if (holdUnread) leaveUnread(req.read);
  TNeuron& neuron = *nrn;
  return Loop(m, p, in, run, req, observer, monitor, [&]() -> NeuronState& {
    if (monitor && monitor->readChanged) {
      monitor->readChanged = false;
      if (holdUnread) leaveUnread(monitor->read);
    }
    const StepInputs s = StimulusTerms(c);
    neuron.Step(s.uDen, s.sDen, 0, 0, s.tt, s.Iinj, s.Vcmd);
    run.NV = neuron.S;
    if (channels) PublishObjectState(*channels, thresholdModel, run.proc);
    return neuron.S;
  });
}

}  // namespace hhlab
