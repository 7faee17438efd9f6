// Activation and inactivation of the slow Na current: the protocols, the
// peaks of the model and of the shipped recordings, their normalisation,
// the model's steady gating and rate functions, Stop, and the same peaks on
// any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analyses/act_inact.h"
#include "analyses/gate_curves.h"
#include "core/error.h"
#include "engine/kinetics/calmar.h"
#include "io/load_sequence.h"
#include "io/recording.h"
#include "support/temp_dir.h"
#include "workbench/session_start.h"

namespace hhlab {
namespace {

using test::ReadAll;
using test::TempDir;

// The example set up for these curves: the squid model's slow Na alone under
// voltage clamp, stepping at 2 ms.
std::unique_ptr<Session> NaRSession(const TempDir& dir) {
  auto s = std::make_unique<Session>();
  StartSession(*s, dir.path().string());
  s->ParamFileName = std::string(HHLAB_SOURCE_DIR) + "/examples/na_act_inact.id";
  LoadParameterFile(*s);
  return s;
}

std::string ShippedRecordings() { return std::string(HHLAB_SOURCE_DIR) + "/data/Meridel"; }

struct Recorded {
  std::string chart, series;
  double x, y;
};

// Keeps points and clears; asks to stop at progress report number `stopAt`.
class Recorder : public RunObserver {
 public:
  explicit Recorder(long stopAt = -1) : stopAt_(stopAt) {}
  void Progress(double, std::string_view) override {
    if (++reports_ == stopAt_) stop_ = true;
  }
  void Point(std::string_view chart, std::string_view series, double x, double y) override {
    points.push_back({std::string(chart), std::string(series), x, y});
  }
  void ClearSeries(std::string_view chart, std::string_view series) override {
    std::erase_if(points, [&](const Recorded& p) { return p.chart == chart && (series.empty() || p.series == series); });
  }
  bool Poll() override {
    if (stop_) ++pollsAfterStop;
    return !stop_;
  }
  bool StopRequested() const override { return stop_; }
  std::vector<Recorded> Series(std::string_view chart, std::string_view series) const {
    std::vector<Recorded> out;
    for (const Recorded& p : points)
      if (p.chart == chart && p.series == series) out.push_back(p);
    return out;
  }
  std::vector<Recorded> points;
  std::atomic<long> pollsAfterStop{0};

 private:
  long stopAt_;
  long reports_ = 0;
  std::atomic<bool> stop_{false};
};

TEST(ActInactProtocols, VoltagesAndRecordingNames) {
  struct Case {
    int k;
    double Vrest, Vh, VProt;
    const char* file;
  };
  const Case cases[] = {
      {-20, -0.1, 0.05, 0.05, "a50.d"},          // first activation step: +50 mV
      {-10, -0.1, 0.0, 0.0, "a0.d"},
      {-9, -0.1, -0.005, -0.005, "a-5.d"},
      {0, -0.1, -0.05, -0.05, "a-50.d"},         // last activation step: -50 mV
      {1, -0.11, 0.0, -0.11, "DataOf_QKT12/a-110.d"},  // first inactivation prepulse
      {20, -0.015, 0.0, -0.015, "DataOf_QKT12/a-15.d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    const ClampVoltages v = ProtocolVoltages(c.k);
    EXPECT_NEAR(v.Vrest, c.Vrest, 1e-12);
    EXPECT_NEAR(v.Vh, c.Vh, 1e-12);
    EXPECT_NEAR(ProtocolVoltage(c.k), c.VProt, 1e-12);
    EXPECT_EQ(RecordingName(c.k), c.file);
  }
  // Every recording the protocols name is shipped.
  for (int k = -kProtHalf; k <= kProtHalf; ++k)
    EXPECT_TRUE(std::filesystem::is_regular_file(ShippedRecordings() + "/" + RecordingName(k))) << RecordingName(k);
}

TEST(ActInactProtocols, MaxAbsKeepsTheSignOfTheFirstLargest) {
  const std::vector<double> x = {9, 1, -3, 3, 2, -3};
  EXPECT_EQ(MaxAbs(x, 1, 5), -3);   // -3 comes first; the later 3 and -3 do not replace it
  EXPECT_EQ(MaxAbs(x, 3, 4), 3);
  EXPECT_EQ(MaxAbs(x, 0, 5), 9);
  EXPECT_EQ(MaxAbs(x, 4, 3), 0);    // empty range
  EXPECT_EQ(MaxAbs(x, 4, 99), -3);  // indices past the end are skipped
}

TEST(ActInactPeaks, ModelCurrentReversesAtVNaRAndNormalisedCurvesPeakAtOne) {
  TempDir dir;
  auto s = NaRSession(dir);
  const double Vrest = s->NP.Vrest, Vh = s->run.Vh;
  Recorder rec;
  s->SetObserver(&rec);
  const ActInactTable t = CalcPeaks(*s, {.sweep = {.threads = 2}, .recordingsDir = ShippedRecordings()});
  ASSERT_FALSE(t.stopped);
  EXPECT_EQ(t.NProtHalf, 20);
  EXPECT_TRUE(s->logs.Messages.empty()) << s->logs.Messages.front();
  // The analysis runs on copies: the configuration keeps its holding and step potentials.
  EXPECT_EQ(s->NP.Vrest, Vrest);
  EXPECT_EQ(s->run.Vh, Vh);

  // The clamp current is inward (positive) below VNaR = 31 mV and outward above.
  const double VNaR = s->NP.VNaR;
  for (int k = -20; k <= -5; ++k) {
    const size_t i = ActInactTable::Index(k);
    SCOPED_TRACE(t.VProt[i]);
    EXPECT_TRUE(t.done[i]);
    EXPECT_EQ(t.IPeakMod[i] > 0, t.VProt[i] < VNaR);
    EXPECT_GT(t.GPeakMod[i], 0);  // a chord conductance is positive on both sides
  }
  // The shipped recordings reverse at +50 mV; near the model's VNaR the
  // recorded conductance is left out.
  EXPECT_LT(t.IPeakExp[ActInactTable::Index(-20)], 0);
  EXPECT_GT(t.IPeakExp[ActInactTable::Index(-10)], 0);
  EXPECT_EQ(t.GPeakExp[ActInactTable::Index(-16)], 0);  // 30 mV, 1 mV from VNaR
  // Deep prepulses leave the Na current fully available: the largest peaks.
  EXPECT_GT(t.IPeakMod[ActInactTable::Index(1)], 20 * t.IPeakMod[ActInactTable::Index(20)]);

  // Every protocol drew its peak; the traces show the last protocol's steps.
  EXPECT_EQ(rec.Series(kPeakValuesChart, "BAX, act.").size(), 21u);
  EXPECT_EQ(rec.Series(kPeakValuesChart, "BAX, inact.").size(), 20u);
  EXPECT_EQ(rec.Series(kPeakValuesChart, "BAX, exp.").size(), 41u);
  const auto trace = rec.Series(kTracesChart, "I(t)");
  ASSERT_FALSE(trace.empty());
  EXPECT_DOUBLE_EQ(trace.front().x, s->run.dt * 1000);  // step 1 is always drawn
  EXPECT_EQ(trace.size(), 1 + s->run.NSteps / s->run.n_Draw);

  TempDir out;
  ColumnFile g(out.File("g.dat"));
  ASSERT_TRUE(Unscale(*s, t, ActInactCurve::Activation, &g));
  g.Commit();
  EXPECT_EQ(s->logs.ColumnsMsg, "For \"Activation\":   V  g/gMax_Exp  g/gMax_Mod");
  auto peakOf = [&](std::string_view series, double from_mV, double to_mV) {
    double best = 0;
    for (const Recorded& p : rec.Series(kPeakCurvesChart, series))
      if (p.x >= from_mV && p.x <= to_mV) best = std::max(best, std::abs(p.y));
    return best;
  };
  EXPECT_DOUBLE_EQ(peakOf("g/gMax", -95, 50), 1.0);
  EXPECT_DOUBLE_EQ(peakOf("m^3, exp", -45, 25), 1.0);
  EXPECT_DOUBLE_EQ(peakOf("I/IMax", -110, -15), 1.0);
  EXPECT_DOUBLE_EQ(peakOf("h, exp", -110, -15), 1.0);
  // The recorded availability falls from 1 at deep prepulses to near 0 at -15 mV.
  const auto h = rec.Series(kPeakCurvesChart, "h, exp");
  ASSERT_EQ(h.size(), 20u);
  EXPECT_GT(h.front().y, 0.95);
  EXPECT_LT(h.back().y, 0.1);

  // Clear All empties every curve of the window.
  ModelTaus(*s);
  ClearActInact(rec);
  for (const Recorded& p : rec.points) ADD_FAILURE() << p.chart << " / " << p.series << " kept a point";

  const std::string text = ReadAll(out.File("g.dat"));
  // Three fields of 9 characters, one blank apart; the model's conductance is
  // largest at the largest step.
  EXPECT_EQ(text.find("\r\n"), 29u);
  EXPECT_EQ(text.substr(0, 9), "   50.000");
  EXPECT_EQ(text.substr(20, 9), "    1.000");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
}

TEST(ActInactPeaks, SameTableAndFileOnAnyThreadCount) {
  TempDir dir;
  auto s = NaRSession(dir);
  std::string files[2];
  ActInactTable tables[2];
  for (int threads : {1, 3}) {
    const int n = threads == 1 ? 0 : 1;
    ColumnFile f(dir.File("I" + std::to_string(threads) + ".dat"));
    tables[n] = CalcPeaks(*s, {.sweep = {.threads = threads}, .recordingsDir = ShippedRecordings(),
                               .write = ActInactCurve::Inactivation, .file = &f});
    f.Commit();
    files[n] = ReadAll(dir.File("I" + std::to_string(threads) + ".dat"));
  }
  EXPECT_EQ(tables[0].IPeakMod, tables[1].IPeakMod);
  EXPECT_EQ(tables[0].GPeakExp, tables[1].GPeakExp);
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(std::count(files[0].begin(), files[0].end(), '\n'), 20);
  EXPECT_EQ(files[0].substr(0, 9), " -110.000");
  EXPECT_EQ(s->logs.ColumnsMsg, "Columns for \"Inactivation\": V  I_Exp  I_Mod");
}

TEST(ActInactPeaks, MissingRecordingsCompareAsZeroAndUnscaleThenDoesNothing) {
  TempDir dir;
  auto s = NaRSession(dir);
  Recorder rec;
  s->SetObserver(&rec);
  const ActInactTable t = CalcPeaks(*s, {.sweep = {.threads = 1}, .recordingsDir = dir.File("none")});
  EXPECT_FALSE(t.stopped);
  EXPECT_EQ(s->logs.Messages.size(), 41u);  // each missing file named once
  EXPECT_NE(s->logs.Messages.front().find("a50.d"), std::string::npos);
  for (double v : t.IPeakExp) EXPECT_EQ(v, 0);
  EXPECT_NE(t.IPeakMod[ActInactTable::Index(1)], 0);  // the model ran all the same

  // A zero recorded maximum: the curves stay as CalcPeaks left them.
  const size_t before = rec.points.size();
  EXPECT_FALSE(Unscale(*s, t));
  EXPECT_EQ(rec.points.size(), before);
  EXPECT_FALSE(Unscale(*s, ActInactTable{}));  // before any peaks
}

TEST(ActInactPeaks, StopEndsPromptlyAndLeavesTheSessionUsable) {
  TempDir dir;
  auto s = NaRSession(dir);
  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    Recorder rec(/*stopAt=*/5);  // once five protocols are in
    s->SetObserver(&rec);
    const ActInactTable t = CalcPeaks(*s, {.sweep = {.threads = threads}, .recordingsDir = ShippedRecordings()});
    const long done = std::count(t.done.begin(), t.done.end(), true);
    EXPECT_EQ(t.stopped, done < kProtocols);
    // Serially the next protocol ends at its first step; on threads, the
    // protocols already finished ahead of the consumer may still come in.
    if (threads == 1) {
      EXPECT_TRUE(t.stopped);
      EXPECT_EQ(done, 5);
      EXPECT_LE(rec.pollsAfterStop.load(), 1);
    } else {
      EXPECT_GE(done, 5);
    }
    for (size_t i = static_cast<size_t>(done); i < t.done.size(); ++i) {
      EXPECT_FALSE(t.done[i]);
      EXPECT_EQ(t.IPeakMod[i], 0);
    }
  }
  // A new computation runs to the end.
  Recorder rec;
  s->SetObserver(&rec);
  EXPECT_FALSE(CalcPeaks(*s, {.sweep = {.threads = 2}, .recordingsDir = ShippedRecordings()}).stopped);
}

TEST(GateCurves, ModelM3HIsTheSteadyStateOfTheSlowNaRates) {
  TempDir dir;
  auto s = NaRSession(dir);
  const NeuronProperties before = s->NP;
  ColumnFile f(dir.File("m3h.dat"));
  const std::vector<M3HPoint> pts = ModelM3H(*s, &f);
  f.Commit();
  ASSERT_EQ(pts.size(), 161u);
  for (int mV : {-110, -60, -31, 0, 50}) {
    SCOPED_TRACE(mV);
    const M3HPoint& p = pts[static_cast<size_t>(mV + 110)];
    EXPECT_NEAR(p.V, mV / 1000.0, 1e-12);
    const TwoGateRates r = ZastekNaRRates(s->NP, mV);
    EXPECT_NEAR(p.m3, r.m.inf * r.m.inf * r.m.inf, 1e-12);
    EXPECT_NEAR(p.h, r.h.inf, 1e-12);
  }
  EXPECT_EQ(s->NP.Vrest, before.Vrest);
  EXPECT_EQ(s->logs.ColumnsMsg, "Written columns are: V  m^3  h");
  EXPECT_EQ(ReadAll(dir.File("m3h.dat")).substr(0, 9), " -110.000");
}

TEST(GateCurves, ModelTausFollowTheRateFunctionsOnTheFamilyShift) {
  TempDir dir;
  auto s = NaRSession(dir);
  ColumnFile f(dir.File("tau.dat"));
  const std::vector<TauPoint> pts = ModelTaus(*s, &f);
  f.Commit();
  ASSERT_EQ(pts.size(), 81u);
  const NeuronProperties& P = s->NP;
  // alpha_m = a1 (a2 - u) / (exp((a2 - u)/a3) - 1), u = V - Vshift: at
  // u = a2 (V = -30 mV with a2 = 30, Vshift = -60) the limit a1 a3.
  ASSERT_EQ(P.Vshift, -60);
  ASSERT_EQ(P.a2NaR, 30);
  const TauPoint& singular = pts[40];
  EXPECT_NEAR(singular.V, -0.030, 1e-12);
  EXPECT_NEAR(singular.alpha_m, P.a1NaR * P.a3NaR, 1e-12);
  // With Tr_NaR equal to Vshift the engine's rates give the same time constants.
  NeuronProperties same = P;
  same.Tr_NaR = P.Vshift;
  for (const TauPoint& p : pts) {
    const TwoGateRates r = ZastekNaRRates(same, p.V * 1000);
    EXPECT_NEAR(p.tau_m, r.m.tau, 1e-9 * r.m.tau);
    EXPECT_NEAR(p.tau_h, r.h.tau, 1e-9 * r.h.tau);
    EXPECT_NEAR(p.alpha_h / (p.alpha_h + p.beta_h), r.h.inf, 1e-12);
  }
  // Volts in the first column, every value followed by a blank.
  const std::string text = ReadAll(dir.File("tau.dat"));
  EXPECT_EQ(text.substr(0, 10), "   -0.110 ");
  EXPECT_EQ(text.substr(text.find("\r\n") - 1, 3), " \r\n");
  EXPECT_EQ(s->logs.ColumnsMsg, "Written columns are: V  tau_m  alpha_m  beta_m  tau_h  alpha_h  beta_h");
}

TEST(GateCurves, FastNaGatesAtRestAreTheFamilysSteadyState) {
  TempDir dir;
  auto s = NaRSession(dir);
  Recorder rec;
  s->SetObserver(&rec);
  const std::vector<GatePoint> pts = DrawGateCurves(*s);
  ASSERT_EQ(pts.size(), 161u);
  for (int mV : {-110, -65, 0, 50}) {
    const GatePoint& p = pts[static_cast<size_t>(mV + 110)];
    const TwoGateRates r = CalmarNaRates(s->NP, mV);
    EXPECT_NEAR(p.mm, r.m.inf, 1e-12) << mV;
    EXPECT_NEAR(p.hh, r.h.inf, 1e-12) << mV;
    EXPECT_NEAR(p.tau_hh, r.h.tau, 1e-12) << mV;
  }
  EXPECT_EQ(rec.Series(kGatesChart, "m_inf(V)").size(), 161u);
  EXPECT_EQ(rec.Series(kGateTausChart, "tau_h").size(), 161u);
}

TEST(Recording, ReadOntoTheRunGridOrRefused) {
  RecordingGrid g{.dt = 5e-4, .rows = 4, .IfDataIn1column = 0, .scx_Smpl = 0.001, .scy_Smpl = -2, .SmplShift = 0};
  // Rows at 0, 0.5, 1 and 1.5 ms: interpolated, then extended past the last line.
  EXPECT_EQ(ReadRecordingText("0 0\r\n1 10\r\n", "r.d", g), (std::vector<double>{0, -10, -20, -30}));
  try {
    ReadRecordingText("0 0\n1 x\n", "r.d", g);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Input);
    EXPECT_EQ(e.line(), 2);
  }
  g.dt = 0;
  EXPECT_THROW(ReadRecordingText("0 0\n", "r.d", g), Error);
}

}  // namespace
}  // namespace hhlab
