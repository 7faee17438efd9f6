#include "analyses/adaptation_curve.h"

#include "analyses/trial_frame.h"
#include "core/neuron_state.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "io/column_file.h"
#include "runs/run_clamp.h"

namespace hhlab {

namespace {

// Bounds of a sound membrane potential (V).
constexpr double kVmax = 0.15, kVmin = -0.15;
// A missing interval (s): its rate 1e-6 Hz reads 0.00000 in the file.
constexpr double kNoInterval = 1e6;

}  // namespace

void RecordInterval(Session& s, int32_t& flag, SpikeIntervals& tSpikes) {
  Measurement& m = s.meas;
  NeuronState& S = s.NV;
  const int32_t iStep = s.run.iStep;
  m.Freq = m.Freq * (iStep - 1) / iStep;
  DetectSpike(s, S.tSpike, flag, S.V, S.dVdt, S.d2Vdt2, s.NP.Vrest + S.VT);
  if (flag != kPhaseSpike) return;
  ++m.nSpikes;
  const auto n = static_cast<size_t>(m.nSpikes);
  if (n > tSpikes.size()) return;
  // The step time, less the first spike's time and the intervals before:
  // the interval since the previous spike.
  double& entry = tSpikes[n - 1];
  entry = s.run.t;
  for (size_t j = 0; j + 1 < n; ++j) entry -= tSpikes[j];
}

bool RunAdaptationTrial(Session& w, AdaptationPoint& out) {
  RunGlobals& r = w.run;
  w.RecomputeSteps();
  PrepareRun(w);
  int32_t flag = kPhaseIdle;
  w.meas.nSpikes = 0;
  SpikeIntervals tSpikes{};
  r.iStep = 0;
  RunObserver& observer = w.observer();
  out.Iind = r.Iind;
  while (r.iStep < r.NSteps) {
    ++r.iStep;
    r.t = r.iStep * r.dt;
    StepProcedural(w);
    RecordInterval(w, flag, tSpikes);
    if (w.NV.V > kVmax || w.NV.V < kVmin) break;
    if (!observer.Poll()) return false;
  }
  for (double& interval : tSpikes)
    if (!(interval > 0)) interval = kNoInterval;
  for (size_t k = 0; k < out.invISI.size(); ++k) out.invISI[k] = 1 / tSpikes[k + 1];
  out.nSpikes = w.meas.nSpikes;
  return true;
}

AdaptationCurve RunAdaptationCurve(Session& s, const SweepOptions& o) {
  const Settings& set = s.settings;
  const double step = set.Ad_Iind_step;
  AdaptationCurve curve;
  curve.planned = CurrentSweepPoints(set.Ad_Iind_max, step);
  curve.seed = set.seed;
  curve.threads = SweepThreads(o.threads);
  curve.file = s.PathInWorkDir(kAdaptationFile);
  ColumnFile file(curve.file);

  const TrialFrame frame(s);
  RunObserver& observer = s.observer();
  TrialSweep<AdaptationPoint> sweep(
      s, curve.planned, curve.seed, std::string(kAdaptationWhat),
      [step](Session& w, size_t i, AdaptationPoint& row) {
        w.run.Iind = static_cast<double>(i) * step;
        return RunAdaptationTrial(w, row);
      },
      [&](size_t, const AdaptationPoint& row) {
        file.Fixed(row.Iind, 9, 3);
        for (double f : row.invISI) file.Blank().Fixed(f, 9, 5);
        file.EndLine();
        for (size_t k = 0; k < row.invISI.size(); ++k)
          observer.Point(kAdaptationChart, kAdaptationSeries[k], row.Iind, row.invISI[k]);
        curve.points.push_back(row);
      });
  curve.points.reserve(curve.planned);
  const size_t done = MakeSweepExecutor(o.threads)->Run(sweep, observer);
  curve.stopped = done < curve.planned;
  file.Commit();
  return curve;
}

}  // namespace hhlab
