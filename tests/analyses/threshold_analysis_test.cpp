// The threshold analysis on the Lyle CA1 neuron: the range of currents, the
// restarted clock, the criterion crossing, the files, Stop, determinism, and
// the point of it all: a threshold model reading the shipped Lyle table fires
// when the full model fires.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analyses/threshold_analysis.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/stimulus.h"
#include "runs/measure_spikes.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using test::ReadAll;
using test::TempDir;

// The example Lyle configuration (every current on) started in `dir`.
std::unique_ptr<Session> LyleSession(const TempDir& dir) {
  return test::ExampleSession(dir.path().string(), "lyle_spikes.id");
}

struct Recorded {
  std::string chart, series;
  double x, y;
};

// Keeps the points and the clears; asks to stop after `stopAfter` polls.
class Recorder : public RunObserver {
 public:
  explicit Recorder(long long stopAfter = -1) : stopAfter_(stopAfter) {}
  bool WantsPlot() const override { return true; }
  void Point(std::string_view chart, std::string_view series, double x, double y) override {
    points.push_back({std::string(chart), std::string(series), x, y});
  }
  void ClearSeries(std::string_view chart, std::string_view series) override {
    points.push_back({std::string(chart), "clear " + std::string(series), 0, 0});
  }
  bool Poll() override {
    if (stopAfter_ >= 0 && ++polls_ > stopAfter_) stop_ = true;
    return !stop_;
  }
  bool StopRequested() const override { return stop_; }
  std::vector<Recorded> Of(std::string_view chart, std::string_view series) const {
    std::vector<Recorded> r;
    for (const Recorded& p : points)
      if (p.chart == chart && p.series == series) r.push_back(p);
    return r;
  }
  std::vector<Recorded> points;

 private:
  long long stopAfter_;
  long long polls_ = 0;
  std::atomic<bool> stop_{false};
};

ThresholdSettings Range(double max, double step) {
  ThresholdSettings o;
  o.Iind_max = max;
  o.Iind_step = step;
  return o;
}

TEST(ThresholdAnalysis, EachCurrentGivesTheThresholdAtTheSecondSpike) {
  TempDir dir;
  auto s = LyleSession(dir);
  s->run.Iind = 123;
  s->run.uu = 0.25;
  s->run.ss = 0.5;
  s->run.t_IindShift = 0.01;
  Recorder rec;
  s->SetObserver(&rec);
  const ThresholdResult r = RunThresholdAnalysis(*s, Range(1000, 200), {.threads = 1});
  s->SetObserver(nullptr);

  // Currents step .. max, not 0.
  ASSERT_EQ(r.points.size(), 5u);
  EXPECT_FALSE(r.stopped);
  for (size_t i = 0; i < r.points.size(); ++i) EXPECT_DOUBLE_EQ(r.points[i].Iind, 200.0 * (i + 1));
  // 200 pA is below rheobase; from 400 pA the neuron fires twice, sooner and
  // sooner: a refractory neuron's threshold is the higher the sooner after
  // its spike, and the threshold at the first spike (from rest) rises with
  // the rate of depolarisation.
  EXPECT_EQ(r.points[0].nSpikes, 0);
  EXPECT_FALSE(r.points[0].firstSpike);
  for (size_t i = 1; i < r.points.size(); ++i) {
    const ThresholdPoint& p = r.points[i];
    SCOPED_TRACE(p.Iind);
    EXPECT_EQ(p.nSpikes, 2);
    ASSERT_TRUE(p.firstSpike);
    EXPECT_GT(p.tAP, 0.010);
    EXPECT_GT(p.VTatSpike, 0.005);
    EXPECT_LT(p.VTatSpike, 0.030);
    if (i > 1) {
      const ThresholdPoint& q = r.points[i - 1];
      EXPECT_LT(p.tAP, q.tAP);
      EXPECT_GT(p.VTatSpike, q.VTatSpike);
      EXPECT_GT(p.dVdt1AP, q.dVdt1AP);
      EXPECT_GT(p.Th1AP, q.Th1AP);
    }
  }

  // The file: a line per current, six fixed fields.
  const std::vector<std::string> lines = test::SplitCrLfLines(ReadAll(r.file));
  ASSERT_EQ(lines.size(), 5u);
  const ThresholdPoint& p = r.points[2];
  EXPECT_EQ(lines[2], FormatFixed(p.VTatSpike * 1000, 9, 3) + " " + FormatFixed(p.tAP * 1000, 9, 5) + " " +
                          FormatFixed(600, 9, 5) + " " + FormatFixed(p.dVdtAP, 9, 5) + " " +
                          FormatFixed(p.Th1AP * 1000, 9, 5) + " " + FormatFixed(p.dVdt1AP, 9, 5));
  EXPECT_EQ(lines[0], "    0.000   0.00000 200.00000   0.00000   0.00000   0.00000");
  EXPECT_TRUE(r.traceFile.empty());

  // The per-current charts take the currents with a second spike.
  EXPECT_EQ(rec.Of(kThrTapChart, kSeriesTh).size(), 4u);
  EXPECT_EQ(rec.Of(kThrIindChart, kSeriesTap).size(), 4u);
  EXPECT_EQ(rec.Of(kThrRateThChart, kSeriesThCurv).size(), 4u);
  // The time course is emptied for every current.
  EXPECT_EQ(rec.Of(kThrTimeChart, "clear " + std::string(kSeriesVFull)).size(), 5u);

  // The analysis' grid stays; the stimulus comes back.
  EXPECT_DOUBLE_EQ(s->run.dt, kThrDt);
  EXPECT_DOUBLE_EQ(s->run.t_end, kThrTEnd);
  EXPECT_EQ(s->run.NSteps, 26666);
  EXPECT_DOUBLE_EQ(s->run.t_Iind, kThrTIind);
  EXPECT_EQ(s->run.Iind, 123);
  EXPECT_EQ(s->run.uu, 0.25);
  EXPECT_EQ(s->run.ss, 0.5);
  EXPECT_EQ(s->run.t_IindShift, 0.01);
  EXPECT_EQ(s->NP.ThrShift, 0);  // B's raised threshold is B's own
  EXPECT_EQ(s->NP.ThrModel, 0);
}

TEST(ThresholdAnalysis, TheCriterionCrossingIsTakenOnceOnTheFirstUpstroke) {
  TempDir dir;
  auto s = LyleSession(dir);
  Recorder rec;
  s->SetObserver(&rec);
  const ThresholdResult r = RunThresholdAnalysis(*s, Range(800, 800), {.threads = 1});
  ASSERT_EQ(r.points.size(), 1u);
  const ThresholdPoint& p = r.points[0];
  ASSERT_EQ(p.nSpikes, 2);
  ASSERT_TRUE(p.crossed);
  // Two passes: the first ends at the first spike, the second at the second.
  const std::vector<Recorded> th = rec.Of(kThrTimeChart, kSeriesTh);
  const std::vector<Recorded> curv = rec.Of(kThrTimeChart, kSeriesThCurv);
  ASSERT_EQ(th.size(), 2u);
  ASSERT_EQ(curv.size(), 2u);
  // The crossing lies on the first spike's upstroke, a millisecond or so
  // before its peak, and the restarted clock does not move it.
  EXPECT_LT(p.tCurv * 1000, th[0].x);
  EXPECT_GT(p.tCurv * 1000, th[0].x - 2.0);
  EXPECT_EQ(curv[1].x, curv[0].x);
  EXPECT_EQ(curv[1].y, curv[0].y);
  // A's voltage there is far above B's rest, within the spike's rise.
  EXPECT_GT(p.ThCurv, 0.005);
  EXPECT_LT(p.ThCurv, 0.040);
  // The second pass counts from the first spike: tAP is its length.
  EXPECT_NEAR(th[1].x, p.tAP * 1000, 0.02);
}

TEST(ThresholdAnalysis, MaxBelowTheStepRunsNothingAndLeavesAnEmptyFile) {
  TempDir dir;
  auto s = LyleSession(dir);
  dir.Write("VTh(tAP).dat", "old\r\n");
  const ThresholdResult r = RunThresholdAnalysis(*s, Range(39, 40));
  EXPECT_EQ(r.planned, 0u);
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(ReadAll(r.file), "");
}

TEST(ThresholdAnalysis, BadSettingsAreRefusedBeforeAnythingChanges) {
  TempDir dir;
  auto s = LyleSession(dir);
  const double dt = s->run.dt;
  ThresholdSettings zeroStep = Range(100, 0), negativeStep = Range(100, -5), nanMax = Range(NAN, 10);
  ThresholdSettings negativeSgm = Range(100, 10);
  negativeSgm.sgm = -1;
  for (const ThresholdSettings& o : {zeroStep, negativeStep, nanMax, negativeSgm}) {
    try {
      RunThresholdAnalysis(*s, o);
      ADD_FAILURE() << "ran with step " << o.Iind_step << ", max " << o.Iind_max << ", sgm " << o.sgm;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
    }
  }
  EXPECT_EQ(s->run.dt, dt);
  EXPECT_FALSE(std::filesystem::exists(dir.File("VTh(tAP).dat")));
}

TEST(ThresholdAnalysis, NoiseFollowsTheSeedWhateverTheThreads) {
  TempDir dir;
  auto s = LyleSession(dir);
  ThresholdSettings o = Range(1200, 400);
  // Without noise both neurons get u = 0: two analyses agree to the bit.
  RunThresholdAnalysis(*s, o, {.threads = 1});
  const std::string quiet = ReadAll(dir.File("VTh(tAP).dat"));
  RunThresholdAnalysis(*s, o, {.threads = 2});
  EXPECT_EQ(ReadAll(dir.File("VTh(tAP).dat")), quiet);

  o.sgm = 1;
  s->settings.seed = 7;
  RunThresholdAnalysis(*s, o, {.threads = 1});
  const std::string noisy = ReadAll(dir.File("VTh(tAP).dat"));
  EXPECT_NE(noisy, quiet);
  RunThresholdAnalysis(*s, o, {.threads = 2});
  EXPECT_EQ(ReadAll(dir.File("VTh(tAP).dat")), noisy);
  s->settings.seed = 8;
  RunThresholdAnalysis(*s, o, {.threads = 2});
  EXPECT_NE(ReadAll(dir.File("VTh(tAP).dat")), noisy);
}

TEST(ThresholdAnalysis, WritingAddsBothVoltagesEverySecondStep) {
  TempDir dir;
  auto s = LyleSession(dir);
  s->run.IfWrite = 1;
  const ThresholdResult r = RunThresholdAnalysis(*s, Range(200, 200), {.threads = 1});
  ASSERT_EQ(r.points.size(), 1u);
  ASSERT_EQ(r.points[0].nSpikes, 0);  // one pass of 26666 steps
  const std::vector<std::string> lines = test::SplitCrLfLines(ReadAll(r.traceFile));
  ASSERT_EQ(lines.size(), 13333u);
  EXPECT_EQ(lines[0].substr(0, 8), "   0.030");
  EXPECT_EQ(lines[0].size(), 8u + 1 + 11 + 1 + 12);
  EXPECT_EQ(lines.back().substr(0, 8), " 399.990");
}

TEST(ThresholdAnalysis, AStoppedAnalysisKeepsTheLinesDoneAndRestoresTheStimulus) {
  TempDir dir;
  auto s = LyleSession(dir);
  s->run.Iind = 55;
  // Two currents of 26666 steps each run to the end, the third is stopped.
  Recorder rec(2 * 26666 + 100);
  s->SetObserver(&rec);
  const ThresholdResult r = RunThresholdAnalysis(*s, Range(600, 100), {.threads = 1});
  s->SetObserver(nullptr);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.points.size(), 2u);
  EXPECT_EQ(test::SplitCrLfLines(ReadAll(r.file)).size(), 2u);
  EXPECT_EQ(s->run.Iind, 55);
}

// ---- The threshold model against the full model ---------------------------------

// Times (s) of the spikes the model registers under a step of Iind pA from
// rest, dt = 15 us, t_end long.
std::vector<double> SpikeTimes(Session& s, const NeuronProperties& P, double Iind, double t_end) {
  s.SetDt(kThrDt);
  s.SetTEnd(t_end);
  s.run.Iind = Iind;
  s.run.t_Iind = 10 * t_end;
  s.run.t_IindShift = 0;
  s.NP.If_I_V_or_g = 2;
  PrepareRun(s);
  LoadNeuronTables(s, P);
  const Model model = ModelOf(s);
  const Protocol protocol = ProtocolOf(s);
  const Inputs& inputs = std::as_const(s).inputs();
  NeuronRun run = RunOf(s);
  const RunContext c(model, protocol, inputs, run);
  std::unique_ptr<TNeuron> nrn = CreateNrn(P, run, inputs);
  nrn->Init();
  int32_t phase = kPhaseIdle;
  std::vector<double> times;
  for (run.iStep = 1; run.iStep <= protocol.NSteps; ++run.iStep) {
    run.t = run.iStep * run.dt;
    nrn->Step(0, 0, 0, 0, 0, InjectedCurrent(c) + run.du_Reset, ClampCommand(c, run.t));
    MeasureSpikes(P, run, nrn->S, phase);
    if (phase == kPhaseSpike) times.push_back(nrn->S.tSpike);
  }
  return times;
}

TEST(ThresholdModel, WithTheShippedLyleTableFiresWhenTheFullModelFires) {
  // The working folder has no table: the shipped one is read.
  TempDir dir;
  auto s = LyleSession(dir);
  NeuronProperties full = s->NP;
  full.ThrModel = 0;
  NeuronProperties thr = full;
  thr.ThrModel = 1;
  // The table holds the threshold model's voltage at the full model's first
  // spike (registered at its peak) against its rate of rise then, every 10 pA
  // from the first current that fires. So the threshold model's first spike,
  // its crossing of the table, should fall on the step of the full model's
  // peak, give or take the interpolation between rows: measured within 0.03
  // ms (2 steps) from 250 to 2000 pA. The tolerance, 0.1 ms (7 steps), is a
  // tenth of the spike's width: a threshold model within it fires on the
  // same upstroke. (Just above rheobase, 210-240 pA, the full model fires
  // once after 40-90 ms and the threshold model not at all: there the rate
  // of rise at the spike is too small for the table's abscissa.)
  for (double Iind : {250.0, 300.0, 400.0, 600.0, 800.0, 1200.0, 1600.0, 2000.0}) {
    SCOPED_TRACE(Iind);
    const std::vector<double> a = SpikeTimes(*s, full, Iind, 0.2);
    const std::vector<double> b = SpikeTimes(*s, thr, Iind, 0.2);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(b[0], a[0], 1e-4) << "full " << a[0] << " s, threshold model " << b[0] << " s";
    if (Iind >= 400) {
      EXPECT_EQ(b.size(), a.size());
    }
  }
  // Well below rheobase neither fires.
  for (double Iind : {100.0, 150.0}) {
    SCOPED_TRACE(Iind);
    EXPECT_TRUE(SpikeTimes(*s, full, Iind, 0.2).empty());
    EXPECT_TRUE(SpikeTimes(*s, thr, Iind, 0.2).empty());
  }
}

}  // namespace
}  // namespace hhlab
