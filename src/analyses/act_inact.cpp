#include "analyses/act_inact.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "core/error.h"
#include "core/model.h"
#include "core/neuron_run.h"
#include "core/protocol.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "runs/trial.h"
#include "io/recording.h"

namespace hhlab {

namespace {

// Recorded conductances this close to the reversal potential are dominated
// by the recording's offset and noise: they are left out (V).
constexpr double kNearReversal = 0.002;
// The first millisecond of a recording holds the capacitive transient of
// the clamp, not the sodium current (s).
constexpr double kSkipTransient = 0.001;

// Series of the window.
constexpr std::string_view kTraceMod = "I(t)", kTraceExp = "I(t), exp.";
constexpr std::string_view kPeakExp = "BAX, exp.", kPeakAct = "BAX, act.", kPeakInact = "BAX, inact.";
constexpr std::string_view kGMod = "g/gMax", kIMod = "I/IMax", kGExp = "m^3, exp", kHExp = "h, exp";

// One protocol's model run: the clamp current of steps 1..Nmax and its peaks.
struct PeakRow {
  std::vector<double> M;  // pA, M[n] at step n (M[0] unused)
  double IPeakMod = 0, GPeakMod = 0;
};

// Chord conductance of a clamp current at the step voltage; none at the
// reversal potential itself, where it has no value.
double Chord(double I, double Vh, double VNaR) {
  const double d = Vh - VNaR;
  return d == 0 ? 0.0 : -I / d;
}

// Peak conductance: the chord of the current of largest magnitude, since the
// divisor is the same at every step.
double PeakChord(std::span<const double> I, int a, int b, double Vh, double VNaR) {
  return Chord(MaxAbs(I, a, b), Vh, VNaR);
}

// Protocol k on the worker's configuration, from the steady state at its
// holding potential: false when a stop ended it.
bool RunPeakTrial(TrialPoint& point, int k, int Nmax, PeakRow& row) {
  const ClampVoltages v = ProtocolVoltages(k);
  // Each protocol holds at its own rest, so its model (with the leak derived
  // for that rest) and its resting state are prepared here.
  Model model = point.model;
  model.NP.Vrest = v.Vrest;
  Protocol& protocol = point.protocol;
  protocol.Vh = v.Vh;
  protocol.VhEqVexp = false;  // the command is the protocol's step, not a recorded voltage
  NeuronRun& run = point.run;
  PrepareTrial(model, protocol, point.inputs, run);
  const RunContext c(model, protocol, point.inputs, run);
  RunObserver& observer = point.observer;
  row.M.assign(static_cast<size_t>(Nmax) + 1, 0.0);
  for (int n = 1; n <= Nmax; ++n) {
    run.iStep = n;
    run.t = n * run.dt;
    StepProcedural(c);
    row.M[static_cast<size_t>(n)] = run.NV.PSC;
    if (!observer.Poll()) return false;
  }
  row.IPeakMod = MaxAbs(row.M, 2, Nmax);
  row.GPeakMod = PeakChord(row.M, 2, Nmax, v.Vh, model.NP.VNaR);
  return true;
}

// Every protocol's recording on the run's grid, rows 0..Nmax; zeros, and a
// note, for one that cannot be read.
std::vector<std::vector<double>> LoadRecordings(Session& s, const std::string& dir, int Nmax) {
  const RecordingGrid grid = GridOf(s, Nmax);
  std::vector<std::vector<double>> E(kProtocols);
  for (int k = -kProtHalf; k <= kProtHalf; ++k) {
    const std::string path = (std::filesystem::path(dir) / RecordingName(k)).string();
    std::vector<double>& e = E[ActInactTable::Index(k)];
    try {
      e = ReadRecordingFile(path, grid);
    } catch (const Error& err) {
      s.Log(Memo::Messages, std::string(err.what()) + "; the recorded curve of this protocol is taken as 0");
      e.assign(static_cast<size_t>(grid.rows), 0.0);
    }
  }
  return E;
}

void WriteLine(ColumnFile& f, double a, double b, double c) {
  f.Fixed(a, 9, 3).Blank().Fixed(b, 9, 3).Blank().Fixed(c, 9, 3).EndLine();
}

std::string Millivolts(double V) { return std::to_string(std::lround(V * 1000)); }

constexpr std::string_view kInactivationFolder = "DataOf_QKT12";

}  // namespace

ClampVoltages ProtocolVoltages(int k) {
  if (k <= 0) return {-0.1, 0.005 * std::abs(k) - 0.05};
  return {0.005 * k - 0.115, 0.0};
}

double ProtocolVoltage(int k) {
  const ClampVoltages v = ProtocolVoltages(k);
  return k <= 0 ? v.Vh : v.Vrest;
}

double MaxAbs(std::span<const double> x, int a, int b) {
  double best = 0;
  for (int i = std::max(a, 0); i <= b && i < static_cast<int>(x.size()); ++i)
    if (std::abs(x[static_cast<size_t>(i)]) > std::abs(best)) best = x[static_cast<size_t>(i)];
  return best;
}

std::string RecordingName(int k) {
  std::string name;
  if (k > 0) name.append(kInactivationFolder).append("/");
  return name.append("a").append(Millivolts(ProtocolVoltage(k))).append(".d");
}

std::string DefaultRecordingsDir(const Session& s) {
  namespace fs = std::filesystem;
  fs::path data = fs::path(s.DataDir).lexically_normal();
  if (!data.has_filename()) data = data.parent_path();  // "data/Torvan/" -> "data/Torvan"
  return (data.parent_path() / "Meridel").string();
}

ActInactTable CalcPeaks(Session& s, const PeaksOptions& o) {
  s.RecomputeSteps();
  const int Nmax = std::min(s.run.NSteps, kMaxPeakSteps);
  if (Nmax < 2) throw InputError("t_end / dt gives " + std::to_string(Nmax) + " steps; the peaks need at least 2");
  const std::string dir = o.recordingsDir.empty() ? DefaultRecordingsDir(s) : o.recordingsDir;
  const std::vector<std::vector<double>> E = LoadRecordings(s, dir, Nmax);

  ActInactTable t;
  t.NProtHalf = kProtHalf;
  for (int k = -kProtHalf; k <= kProtHalf; ++k) t.VProt[ActInactTable::Index(k)] = ProtocolVoltage(k);
  const double dt = s.run.dt, VNaR = s.NP.VNaR;
  const int i1 = static_cast<int>(std::trunc(kSkipTransient / dt));
  const int nDraw = std::max(s.run.n_Draw, 1);
  RunObserver& observer = s.observer();

  const TrialStart start = PrepareTrialStart(s);
  TrialSweep<PeakRow> sweep(
      start, kProtocols, s.settings.seed, std::string(kActInactWhat),
      [Nmax](TrialPoint& point, size_t i, PeakRow& row) {
        return RunPeakTrial(point, static_cast<int>(i) - kProtHalf, Nmax, row);
      },
      [&](size_t i, const PeakRow& row) {
        const int k = static_cast<int>(i) - kProtHalf;
        const std::vector<double>& e = E[i];
        const double Vh = ProtocolVoltages(k).Vh, V_mV = t.VProt[i] * 1000;
        t.done[i] = true;
        t.IPeakMod[i] = row.IPeakMod;
        t.GPeakMod[i] = row.GPeakMod;
        t.IPeakExp[i] = MaxAbs(e, i1, Nmax);
        t.GPeakExp[i] = std::abs(Vh - VNaR) < kNearReversal ? 0.0 : PeakChord(e, i1, Nmax, Vh, VNaR);

        observer.ClearSeries(kTracesChart, kTraceMod);
        observer.ClearSeries(kTracesChart, kTraceExp);
        for (int n = 1; n <= Nmax; ++n) {
          if (n != 1 && n % nDraw != 0) continue;
          const double t_ms = n * dt * 1000;
          observer.Point(kTracesChart, kTraceMod, t_ms, row.M[static_cast<size_t>(n)]);
          observer.Point(kTracesChart, kTraceExp, t_ms, e[static_cast<size_t>(n)]);
        }
        observer.Point(kPeakValuesChart, kPeakExp, V_mV, t.IPeakExp[i]);
        observer.Point(kPeakValuesChart, k <= 0 ? kPeakAct : kPeakInact, V_mV, t.IPeakMod[i]);
        if (k <= 0) {
          observer.Point(kPeakCurvesChart, kGMod, V_mV, t.GPeakMod[i]);
          observer.Point(kPeakCurvesChart, kGExp, V_mV, t.GPeakExp[i]);
          if (o.file && o.write == ActInactCurve::Activation) WriteLine(*o.file, V_mV, t.GPeakExp[i], t.GPeakMod[i]);
        } else {
          observer.Point(kPeakCurvesChart, kIMod, V_mV, t.IPeakMod[i]);
          observer.Point(kPeakCurvesChart, kHExp, V_mV, t.IPeakExp[i]);
          if (o.file && o.write == ActInactCurve::Inactivation)
            WriteLine(*o.file, V_mV, t.IPeakExp[i], t.IPeakMod[i]);
        }
      });
  const size_t done = MakeSweepExecutor(o.sweep.threads)->Run(sweep, observer);
  t.stopped = done < static_cast<size_t>(kProtocols);

  if (o.write == ActInactCurve::Activation) s.logs.ColumnsMsg = "Columns for \"Activation\":   V  g_Exp  g_Mod";
  if (o.write == ActInactCurve::Inactivation) s.logs.ColumnsMsg = "Columns for \"Inactivation\": V  I_Exp  I_Mod";
  return t;
}

bool Unscale(Session& s, const ActInactTable& t, ActInactCurve write, ColumnFile* file) {
  RunObserver& observer = s.observer();
  observer.SetAxis(kPeakCurvesChart, "left", 0, 1, "I/Imax");
  observer.SetAxis(kPeakCurvesChart, "right", 0, 1, "g/gmax, m^3, h");
  const int half = t.NProtHalf;
  auto range = [](const std::array<double, kProtocols>& x, int from, int to) {
    return MaxAbs(x, static_cast<int>(ActInactTable::Index(from)), static_cast<int>(ActInactTable::Index(to)));
  };
  // The recorded activation is normalised over +25 .. -45 mV only: the
  // largest steps approach the reversal potential, where the recorded chord
  // conductance divides noise by a small driving force.
  const double GMaxMod = half > 0 ? range(t.GPeakMod, -half, -1) : 0.0;
  const double GMaxExp = half > 0 ? range(t.GPeakExp, -15, -1) : 0.0;
  const double IMaxMod = half > 0 ? range(t.IPeakMod, 0, half) : 0.0;
  const double IMaxExp = half > 0 ? range(t.IPeakExp, 0, half) : 0.0;
  if (GMaxMod == 0 || GMaxExp == 0 || IMaxMod == 0 || IMaxExp == 0) return false;

  for (std::string_view series : {kGMod, kIMod, kGExp, kHExp}) observer.ClearSeries(kPeakCurvesChart, series);
  for (int k = -half; k <= half; ++k) {
    const size_t i = ActInactTable::Index(k);
    if (!t.done[i]) continue;  // stopped before its end: no peaks
    const double V_mV = t.VProt[i] * 1000;
    if (k <= 0) {
      const double gMod = t.GPeakMod[i] / GMaxMod, gExp = t.GPeakExp[i] / GMaxExp;
      observer.Point(kPeakCurvesChart, kGMod, V_mV, gMod);
      observer.Point(kPeakCurvesChart, kGExp, V_mV, gExp);
      if (file && write == ActInactCurve::Activation) WriteLine(*file, V_mV, gExp, gMod);
    } else {
      const double iMod = t.IPeakMod[i] / IMaxMod, iExp = t.IPeakExp[i] / IMaxExp;
      observer.Point(kPeakCurvesChart, kIMod, V_mV, iMod);
      observer.Point(kPeakCurvesChart, kHExp, V_mV, iExp);
      if (file && write == ActInactCurve::Inactivation) WriteLine(*file, V_mV, iExp, iMod);
    }
  }
  if (write == ActInactCurve::Activation) s.logs.ColumnsMsg = "For \"Activation\":   V  g/gMax_Exp  g/gMax_Mod";
  if (write == ActInactCurve::Inactivation) s.logs.ColumnsMsg = "For \"Inactivation\": V  I/IMax_Exp  I/IMax_Mod";
  return true;
}

void ClearActInact(RunObserver& observer) {
  struct Curve {
    std::string_view chart, series;
  };
  static constexpr Curve kCurves[] = {
      {kPeakCurvesChart, kGMod},    {kPeakCurvesChart, kIMod},          {kPeakCurvesChart, "m_inf^3"},
      {kPeakCurvesChart, "h_inf"},  {kPeakCurvesChart, kGExp},          {kPeakCurvesChart, kHExp},
      {kPeakValuesChart, kPeakExp}, {kPeakValuesChart, kPeakInact},     {kPeakValuesChart, kPeakAct},
      {kTracesChart, kTraceMod},    {kTracesChart, kTraceExp},          {kTauMChart, "tau_m"},
      {kTauMChart, "alpha for tau_m"}, {kTauMChart, "beta for tau_m"},  {kTauHChart, "tau_h"},
      {kTauHChart, "alpha for tau_h"}, {kTauHChart, "beta for tau_h"},
  };
  for (const Curve& c : kCurves) observer.ClearSeries(c.chart, c.series);
}

std::optional<std::string> ActInactHint(const Session& s) {
  if (s.NP.If_I_V_or_g == 1 && s.inputs().samples.NSmpls > 0) return std::nullopt;
  return "Все возможности окна не будут доступны с заданными параметрами. Пример параметров задания параметров "
         "см. в файле \"na_act_inact.id\"";
}

}  // namespace hhlab
