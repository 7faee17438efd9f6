/*
 * Runs one procedural-engine trial per current step and reduces each trial to the reciprocals of
 * its first five interspike intervals. RunAdaptationCurve builds a TrialSweep: its first lambda
 * sets Iind to i·step and calls RunAdaptationTrial, and its second writes the row to the column
 * file, reports five chart points and appends the row to curve.points. RunAdaptationTrial advances
 * the engine and calls RecordInterval after every step. The spike phase flag and the
 * SpikeIntervals array live in the trial and carry over from step to step.
 */
#include "analyses/adaptation_curve.h"

#include <utility>

#include "analyses/trial_frame.h"
#include "core/neuron_state.h"
#include "engine/procedural/step.h"
#include "io/column_file.h"
#include "core/run_context.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

// Bounds of a sound membrane potential (V).
constexpr double kVmax = 0.15, kVmin = -0.15;
// A missing interval (s): its rate 1e-6 Hz reads 0.00000 in the file.
constexpr double kNoInterval = 1e6;

}  // namespace

void RecordInterval(const NeuronProperties& P, NeuronRun& run, int32_t& flag, SpikeIntervals& tSpikes) {
  Measurement& m = run.meas;
  NeuronState& S = run.NV;
  const int32_t iStep = run.iStep;
  // Decays the running mean by (iStep-1)/iStep. With iStep 4 a rate of 100 Hz becomes 75 Hz, and
  // at iStep 1 it becomes 0. The caller must have incremented iStep first, or this divides by
  // zero.
  m.Freq = m.Freq * (iStep - 1) / iStep;
  DetectSpike(P, run, S.tSpike, flag, S.V, S.dVdt, S.d2Vdt2, P.Vrest + S.VT);
  if (flag != kPhaseSpike) return;
  ++m.nSpikes;
  const auto n = static_cast<size_t>(m.nSpikes);
  // Spikes past the tenth are still counted in nSpikes but not stored.
  if (n > tSpikes.size()) return;
  // The step time, less the first spike's time and the intervals before:
  // the interval since the previous spike.
  double& entry = tSpikes[n - 1];
  entry = run.t;
  // Entry 0 plus the earlier intervals add up to the previous spike's time. Spikes at 0.010, 0.025
  // and 0.045 s give entries 0.010, 0.015 and 0.020.
  for (size_t j = 0; j + 1 < n; ++j) entry -= tSpikes[j];
}

bool RunAdaptationTrial(TrialPoint& point, AdaptationPoint& out) {
  NeuronRun& run = point.run;
  const RunContext c(point.model, point.protocol, point.inputs, run);
  int32_t flag = kPhaseIdle;
  run.meas.nSpikes = 0;
  SpikeIntervals tSpikes{};
  run.iStep = 0;
  out.Iind = point.protocol.Iind;
  while (run.iStep < point.protocol.NSteps) {
    ++run.iStep;
    run.t = run.iStep * run.dt;
    StepProcedural(c);
    RecordInterval(point.model.NP, run, flag, tSpikes);
    // The check comes after RecordInterval, so the step that left the bounds is still recorded.
    if (run.NV.V > kVmax || run.NV.V < kVmin) break;
    // A stop returns before invISI and nSpikes are filled; only out.Iind is set.
    if (!point.observer.Poll()) return false;
  }
  // Zero entries (and NaN) become 1e6 s, so a missing interval reads as 1e-6 Hz.
  for (double& interval : tSpikes)
    if (!(interval > 0)) interval = kNoInterval;
  // Entry 0 is the first spike's time, not an interval, so it is skipped. An interval of 0.015 s
  // gives 66.667 Hz.
  for (size_t k = 0; k < out.invISI.size(); ++k) out.invISI[k] = 1 / tSpikes[k + 1];
  out.nSpikes = run.meas.nSpikes;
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
  const TrialStart start = PrepareTrialStart(s);
  RunObserver& observer = s.observer();
  TrialSweep<AdaptationPoint> sweep(
      start, curve.planned, curve.seed, std::string(kAdaptationWhat),
      [step](TrialPoint& point, size_t i, AdaptationPoint& row) {
        point.protocol.Iind = static_cast<double>(i) * step;
        return RunAdaptationTrial(point, row);
      },
      [&](size_t, const AdaptationPoint& row) {
        file.Fixed(row.Iind, 9, 3);
        for (double f : row.invISI) file.Blank().Fixed(f, 9, 5);
        file.EndLine();
        for (size_t k = 0; k < row.invISI.size(); ++k)
          observer.Point(kAdaptationChart, kAdaptationSeries[k], row.Iind, row.invISI[k]);
        curve.points.push_back(row);
      });
  // curve.points is filled by the row lambda through a reference capture, so reserving after the
  // sweep is built is enough.
  curve.points.reserve(curve.planned);
  const size_t done = MakeSweepExecutor(o.threads)->Run(sweep, observer);
  curve.stopped = done < curve.planned;
  // Committed even when the sweep stopped, so the rows of the finished trials are kept.
  file.Commit();
  return curve;
}

}  // namespace hhlab
