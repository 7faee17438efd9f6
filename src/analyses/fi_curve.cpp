#include "analyses/fi_curve.h"

#include <cmath>
#include <memory>
#include <utility>

#include "analyses/trial_frame.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/procedural/stimulus.h"
#include "io/column_file.h"
#include "core/run_context.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

// A trial that has not fired by then is below rheobase (s).
constexpr double kSilentAfter = 0.1;
// Bounds of a sound membrane potential (V); outside, the trial has run away.
constexpr double kVmax = 0.1, kVmin = -0.15;
// Intervals shorter than this give no frequency (s).
constexpr double kShortestISI = 1e-6;

}  // namespace

bool RunFITrial(TrialPoint& point, const FINoise& noise, FIPoint& out) {
  const Model& model = point.model;
  const Protocol& protocol = point.protocol;
  NeuronRun& run = point.run;
  const RunContext c(model, protocol, point.inputs, run);
  const NeuronProperties& P = model.NP;
  Measurement& m = run.meas;
  m.nSpikes = 0;
  std::unique_ptr<TNeuron> nrn = CreateNrn(P, run, point.inputs);
  nrn->Init();
  int32_t phase = kPhaseIdle;
  run.iStep = 0;

  // White-noise current whose membrane-filtered voltage has the standard
  // deviation sgm_V: sqrt(2 tau_m / dt) (Cm / tau_m) sgm_V xi, mA/cm^2.
  const double noiseScale = std::sqrt(2 * P.tau_m / run.dt) * (P.Cm / P.tau_m) * noise.sgm_V;
  double uu = protocol.uu;
  out.Iind = protocol.Iind;
  while (run.iStep < protocol.NSteps) {
    ++run.iStep;
    run.t = run.iStep * run.dt;
    if (noise.on) uu = noiseScale * run.random.StandardNormal();
    const double Iinj = InjectedCurrent(c) + run.du_Reset;  // InjectedCurrent may move du_Reset
    nrn->Step(uu, protocol.ss, 0, 0, protocol.tt, Iinj, ClampCommand(c, run.t));
    run.NV = nrn->S;
    MeasureSpikes(P, run, nrn->S, phase);
    // Without noise the register holds the last interval's rate; the running
    // mean keeps scaling it down after the last spike.
    if (phase == kPhaseSpike && !noise.on) m.Freq = RecipAbove(m.ISI, kShortestISI);
    const double V = run.NV.V;
    if (V > kVmax || V < kVmin || (m.nSpikes == 0 && run.t > kSilentAfter)) {
      m.Freq = 0;
      break;
    }
    if (!point.observer.Poll()) return false;
  }
  out.Freq = m.Freq;
  out.nSpikes = m.nSpikes;
  return true;
}

FICurve RunFICurve(Session& s, const SweepOptions& o) {
  const Settings& set = s.settings;
  const double step = set.FI_Iind_step;
  FICurve curve;
  curve.planned = CurrentSweepPoints(set.FI_Iind_max, step);
  if (set.IfNoise && !(set.sgm_V >= 0 && std::isfinite(set.sgm_V)))
    throw InputError("sgm_V must be a finite number of mV, at least 0; it is " + FormatRoundTrip(set.sgm_V));
  curve.seed = set.seed;
  curve.threads = SweepThreads(o.threads);
  curve.file = s.PathInWorkDir(kFIFile);
  ColumnFile file(curve.file);

  const TrialFrame frame(s);
  const TrialStart start = PrepareTrialStart(s);
  const FINoise noise{set.IfNoise, set.sgm_V / 1000};
  RunObserver& observer = s.observer();
  TrialSweep<FIPoint> sweep(
      start, curve.planned, curve.seed, std::string(kFIWhat),
      [step, noise](TrialPoint& point, size_t i, FIPoint& row) {
        point.protocol.Iind = static_cast<double>(i) * step;
        return RunFITrial(point, noise, row);
      },
      [&](size_t, const FIPoint& row) {
        file.Fixed(row.Iind, 9, 3).Blank().Fixed(row.Freq, 9, 5).EndLine();
        observer.Point(kFIChart, kFISeries, row.Iind, row.Freq);
        curve.points.push_back(row);
      });
  curve.points.reserve(curve.planned);
  const size_t done = MakeSweepExecutor(o.threads)->Run(sweep, observer);
  curve.stopped = done < curve.planned;
  file.Commit();
  return curve;
}

}  // namespace hhlab
