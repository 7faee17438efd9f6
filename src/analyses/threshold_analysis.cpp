#include "analyses/threshold_analysis.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "analyses/trial_frame.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/stimulus.h"
#include "io/column_file.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

constexpr int32_t kCurrentClamp = 2;
constexpr int32_t kTraceEvery = 10;  // steps between time-course points
constexpr int32_t kWriteEvery = 2;   // steps between lines of the trace file

// What a current leaves for the charts and the trace file besides its point;
// kept apart from the points so that the consumer can free it once drawn.
struct ThresholdTrace {
  std::vector<double> course;  // (t ms, A's V mV, B's V mV) at step 1 and every 10th
  std::vector<double> marks;   // per pass: (t ms, B's V mV, tCurv ms, ThCurv + B's Vrest mV or NaN)
  std::vector<double> lines;   // (t ms, A's V mV, B's V mV) every second step
};

// Saves what the analysis changes only while it runs and restores it however
// it ends.
class ThresholdFrame {
 public:
  explicit ThresholdFrame(Session& s)
      : s_(s), Iind_(s.run.Iind), uu_(s.run.uu), ss_(s.run.ss), t_IindShift_(s.run.t_IindShift),
        If_I_V_or_g_(s.NP.If_I_V_or_g) {}
  ~ThresholdFrame() {
    s_.run.Iind = Iind_;
    s_.run.t_IindShift = t_IindShift_;
    s_.run.uu = uu_;
    s_.run.ss = ss_;
    s_.NP.If_I_V_or_g = If_I_V_or_g_;
  }
  ThresholdFrame(const ThresholdFrame&) = delete;
  ThresholdFrame& operator=(const ThresholdFrame&) = delete;

 private:
  Session& s_;
  double Iind_, uu_, ss_, t_IindShift_;
  int32_t If_I_V_or_g_;
};

void CheckSettings(const ThresholdSettings& o) {
  auto finite = [](double v, const char* what) {
    if (!std::isfinite(v)) throw InputError(std::string(what) + " must be a finite number");
  };
  finite(o.Iind_max, "Iind_max");
  finite(o.Freq_Iind, "the oscillation frequency");
  finite(o.ss, "s");
  finite(o.criterion, "the threshold criterion dV/dt");
  if (!(o.sgm >= 0) || !std::isfinite(o.sgm))
    throw InputError("sgm must be a finite number of mV, at least 0; it is " + FormatRoundTrip(o.sgm));
}

// One current: A and B from rest, side by side, until A's second spike or the
// end of a pass without one. False when a stop ended it early.
bool RunThresholdTrial(TrialPoint& point, const ThresholdSettings& o, bool wantCourse, bool wantLines,
                       ThresholdPoint& out, ThresholdTrace& trace) {
  const Model& model = point.model;
  const Protocol& protocol = point.protocol;
  const Inputs& inputs = point.inputs;
  NeuronRun& run = point.run;
  const RunContext c(model, protocol, inputs, run);

  NeuronProperties PA = model.NP;
  PA.ThrModel = 0;
  PA.LIF_model = 0;
  NeuronProperties PB = PA;
  PB.ThrModel = 1;
  PB.ThrShift = kThrRaise;
  std::unique_ptr<TNeuron> A = CreateNrn(PA, run, inputs);
  // B registers no spike of its own; its interval register is kept apart from A's.
  double ISI_B = 0;
  std::unique_ptr<TNeuron> B = CreateNrn(PB, NeuronBinding{&run.t, &run.dt, &ISI_B, &inputs.thr, nullptr});
  A->Init();
  B->Init();

  const double VrestB = B->P.Vrest;
  // White-noise current whose membrane-filtered voltage has the standard
  // deviation sgm: sqrt(2 tau_m / dt) (Cm / tau_m) sgm xi, mA/cm^2.
  const double noiseScale = std::sqrt(2 * A->P.tau_m / run.dt) * (A->P.Cm / A->P.tau_m) * (o.sgm / 1000);
  const bool noise = noiseScale != 0;
  const double ss = protocol.ss;

  Measurement& m = run.meas;
  m.nSpikes = 0;
  int32_t phase = kPhaseIdle;
  RunObserver& observer = point.observer;
  out = ThresholdPoint{};
  out.Iind = protocol.Iind;
  trace = ThresholdTrace{};

  do {
    run.iStep = 0;  // the clock restarts: after A's first spike t counts from it
    phase = kPhaseIdle;
    while (run.iStep < protocol.NSteps) {
      ++run.iStep;
      run.t = run.iStep * run.dt;
      const double uu = noise ? noiseScale * run.random.StandardNormal() : 0.0;
      const double Iinj = InjectedCurrent(c) + run.du_Reset;
      const double Vcmd = ClampCommand(c, run.t);
      A->Step(uu, ss, 0, 0, 0, Iinj, Vcmd);
      B->Step(o.noNoiseInT ? 0.0 : uu, ss, 0, 0, 0, Iinj, Vcmd);
      MeasureSpikes(PA, run, A->S, phase);
      if (!out.crossed && A->S.dVdt > o.criterion) {
        out.crossed = true;
        out.ThCurv = A->S.V - VrestB;
        out.dVdtCurv = B->S.dVdt;
        out.tCurv = run.t;
      }
      if (wantCourse && (run.iStep == 1 || run.iStep % kTraceEvery == 0))
        trace.course.insert(trace.course.end(), {run.t * 1000, A->S.V * 1000, B->S.V * 1000});
      if (wantLines && run.iStep % kWriteEvery == 0)
        trace.lines.insert(trace.lines.end(), {run.t * 1000, A->S.V * 1000, B->S.V * 1000});
      if (!observer.Poll()) return false;
      if (phase == kPhaseSpike) break;
    }
    if (wantCourse)
      trace.marks.insert(trace.marks.end(), {run.t * 1000, B->S.V * 1000, out.tCurv * 1000,
                                             out.crossed ? (out.ThCurv + VrestB) * 1000 : std::nan("")});
    if (phase != kPhaseSpike) break;
    if (m.nSpikes >= 2) {
      out.VTatSpike = B->S.V - VrestB;
      out.dVdtAP = B->S.dVdt;
      out.tAP = A->S.tSpike;
      break;
    }
    // A's first spike: B plays its spike from now on, and both neurons count
    // the time since it in the restarted clock. A's dead time after a spike
    // then ends 1 ms after this one, so that the next spike is A's second
    // however late the first came.
    out.firstSpike = true;
    out.t1AP = A->S.tSpike;
    out.Th1AP = B->S.V - VrestB;
    out.dVdt1AP = B->S.dVdt;
    B->S.tSpike = 0;
    A->S.tSpike = 0;
  } while (run.iStep < protocol.NSteps);
  out.nSpikes = m.nSpikes;
  return true;
}

}  // namespace

double LastSpikeTime(const ThresholdPoint& p) {
  if (p.tAP > 0) return p.tAP;
  return p.firstSpike ? p.t1AP : 0.0;
}

size_t ThresholdCurrents(const ThresholdSettings& o) {
  if (!std::isfinite(o.Iind_max)) throw InputError("Iind_max must be a finite number of pA");
  if (!std::isfinite(o.Iind_step) || !(o.Iind_step > 0))
    throw InputError("the step for Iind must be a positive number of pA; it is " + FormatRoundTrip(o.Iind_step));
  const double N = std::trunc(o.Iind_max / o.Iind_step);
  if (N < 1) return 0;
  if (!(N <= static_cast<double>(kMaxSweepPoints)))
    throw InputError("Iind_max / step gives more than " + std::to_string(kMaxSweepPoints) + " currents");
  return static_cast<size_t>(N);
}

ThresholdResult RunThresholdAnalysis(Session& s, const ThresholdSettings& o, const SweepOptions& opt) {
  CheckSettings(o);
  ThresholdResult result;
  result.planned = ThresholdCurrents(o);
  result.seed = s.settings.seed;
  result.threads = SweepThreads(opt.threads);
  result.file = s.PathInWorkDir(kThrFile);
  const bool writing = s.run.IfWrite == 1;
  if (writing) result.traceFile = s.PathInWorkDir(kThrTraceFile);

  // The analysis' own grid and stimulus; they stay in force afterwards.
  s.SetDt(kThrDt);
  s.SetTEnd(kThrTEnd);
  s.run.t_Iind = kThrTIind;
  s.run.Freq_Iind = o.Freq_Iind;
  s.settings.FitPictureToExpData = false;
  if (s.inputs().samples.Smpl != 0) s.inputs().samples.Smpl = 0;

  ColumnFile file(result.file);
  ColumnFile lines;
  if (writing) lines = ColumnFile(result.traceFile);

  const ThresholdFrame frame(s);
  s.run.Iind = 0;
  s.run.uu = 0;
  s.run.ss = o.ss;
  // The current is on from the start of every pass: a delayed onset would
  // switch it off again after the restart of the clock at the first spike.
  s.run.t_IindShift = 0;
  s.NP.If_I_V_or_g = kCurrentClamp;
  {
    // B's table, read here once rather than by every worker.
    NeuronProperties PB = s.NP;
    PB.ThrModel = 1;
    LoadNeuronTables(s, PB);
  }

  RunObserver& observer = s.observer();
  const bool wantCourse = observer.WantsPlot();
  std::vector<ThresholdTrace> traces(result.planned);
  // The threshold at the first spike of the last current that fired once.
  std::optional<std::pair<double, double>> last1AP;
  const double step = o.Iind_step;

  const TrialStart start = PrepareTrialStart(s);
  TrialSweep<ThresholdPoint> sweep(
      start, result.planned, result.seed, std::string(kThrWhat),
      [&, step](TrialPoint& point, size_t i, ThresholdPoint& row) {
        point.protocol.Iind = static_cast<double>(i + 1) * step;
        return RunThresholdTrial(point, o, wantCourse, writing, row, traces[i]);
      },
      [&](size_t i, const ThresholdPoint& p) {
        ThresholdTrace& tr = traces[i];
        if (p.firstSpike) last1AP.emplace(p.Th1AP, p.dVdt1AP);
        const double Th1AP = last1AP ? last1AP->first : 0.0;
        const double dVdt1AP = last1AP ? last1AP->second : 0.0;
        file.Fixed(p.VTatSpike * 1000, 9, 3).Blank().Fixed(LastSpikeTime(p) * 1000, 9, 5).Blank().Fixed(p.Iind, 9, 5);
        file.Blank().Fixed(p.dVdtAP, 9, 5).Blank().Fixed(Th1AP * 1000, 9, 5).Blank().Fixed(dVdt1AP, 9, 5).EndLine();
        for (size_t k = 0; k + 2 < tr.lines.size(); k += 3)
          lines.Fixed(tr.lines[k], 8, 3).Blank().Exp(tr.lines[k + 1], 11).Blank().Exp(tr.lines[k + 2], 12).EndLine();
        if (wantCourse) {
          for (std::string_view series : {kSeriesVFull, kSeriesVThr, kSeriesTh, kSeriesThCurv})
            observer.ClearSeries(kThrTimeChart, series);
          for (size_t k = 0; k + 2 < tr.course.size(); k += 3) {
            observer.Point(kThrTimeChart, kSeriesVFull, tr.course[k], tr.course[k + 1]);
            observer.Point(kThrTimeChart, kSeriesVThr, tr.course[k], tr.course[k + 2]);
          }
          for (size_t k = 0; k + 3 < tr.marks.size(); k += 4) {
            observer.Point(kThrTimeChart, kSeriesTh, tr.marks[k], tr.marks[k + 1]);
            if (std::isfinite(tr.marks[k + 3])) observer.Point(kThrTimeChart, kSeriesThCurv, tr.marks[k + 2], tr.marks[k + 3]);
          }
        }
        if (p.tAP > 0) {
          const double tAP = p.tAP * 1000, Th = p.VTatSpike * 1000;
          observer.Point(kThrTapChart, kSeriesTh, tAP, Th);
          observer.Point(kThrTapChart, kSeriesTh1, tAP, Th1AP * 1000);
          observer.Point(kThrIindChart, kSeriesTh, p.Iind, Th);
          observer.Point(kThrIindChart, kSeriesTap, p.Iind, tAP);
          observer.Point(kThrIindChart, kSeriesThCurv, p.Iind, p.ThCurv * 1000);
          observer.Point(kThrRateChart, kSeriesRate, p.Iind, p.dVdtAP);
          observer.Point(kThrRateThChart, kSeriesTh, p.dVdtAP, Th);
          observer.Point(kThrRateThChart, kSeriesThCurv, p.dVdtCurv, p.ThCurv * 1000);
        }
        tr = ThresholdTrace{};
        result.points.push_back(p);
      });
  result.points.reserve(result.planned);
  const size_t done = MakeSweepExecutor(opt.threads)->Run(sweep, observer);
  result.stopped = done < result.planned;
  // Both files are complete before either replaces its predecessor.
  file.Close();
  if (writing) lines.Close();
  file.Commit();
  if (writing) lines.Commit();
  return result;
}

}  // namespace hhlab
