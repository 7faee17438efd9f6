#include "analyses/fi_curve.h"

#include <cmath>
#include <memory>

#include "analyses/trial_frame.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/stimulus.h"
#include "io/column_file.h"
#include "runs/run_clamp.h"

namespace hhlab {

namespace {

// A trial that has not fired by then is below rheobase (s).
constexpr double kSilentAfter = 0.1;
// Bounds of a sound membrane potential (V); outside, the trial has run away.
constexpr double kVmax = 0.1, kVmin = -0.15;
// Intervals shorter than this give no frequency (s).
constexpr double kShortestISI = 1e-6;

}  // namespace

bool RunFITrial(Session& w, double sgm_V, FIPoint& out) {
  RunGlobals& r = w.run;
  Measurement& m = w.meas;
  const NeuronProperties& P = w.NP;
  w.RecomputeSteps();
  PrepareRun(w);
  m.nSpikes = 0;
  std::unique_ptr<TNeuron> nrn = CreateNrn(w.NP, w);
  nrn->Init();
  int32_t phase = kPhaseIdle;
  r.iStep = 0;

  // White-noise current whose membrane-filtered voltage has the standard
  // deviation sgm_V: sqrt(2 tau_m / dt) (Cm / tau_m) sgm_V xi, mA/cm^2.
  const bool noise = w.settings.IfNoise;
  const double noiseScale = std::sqrt(2 * P.tau_m / r.dt) * (P.Cm / P.tau_m) * sgm_V;
  RunObserver& observer = w.observer();
  out.Iind = r.Iind;
  while (r.iStep < r.NSteps) {
    ++r.iStep;
    r.t = r.iStep * r.dt;
    if (noise) r.uu = noiseScale * w.StandardNormal();
    const double Iinj = InjectedCurrent(w) + r.du_Reset;  // InjectedCurrent may move du_Reset
    nrn->Step(r.uu, r.ss, 0, 0, r.tt, Iinj, ClampCommand(w, r.t));
    w.NV = nrn->S;
    MeasureSpikes(w, nrn->S, phase);
    // Without noise the register holds the last interval's rate; the running
    // mean keeps scaling it down after the last spike.
    if (phase == kPhaseSpike && !noise) m.Freq = RecipAbove(m.ISI, kShortestISI);
    const double V = w.NV.V;
    if (V > kVmax || V < kVmin || (m.nSpikes == 0 && r.t > kSilentAfter)) {
      m.Freq = 0;
      break;
    }
    if (!observer.Poll()) return false;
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
  const double sgm_V = set.sgm_V / 1000;  // read once per sweep
  RunObserver& observer = s.observer();
  TrialSweep<FIPoint> sweep(
      s, curve.planned, curve.seed, std::string(kFIWhat),
      [step, sgm_V](Session& w, size_t i, FIPoint& row) {
        w.run.Iind = static_cast<double>(i) * step;
        return RunFITrial(w, sgm_V, row);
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
