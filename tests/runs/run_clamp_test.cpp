// The run driver on the object engine: the built-in configuration against its
// samples, current-clamp firing, the deviation's rules, drawing and writing.
#include "runs/run_clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/stopped.h"
#include "engine/object/presets.h"
#include "workbench/session_start.h"
#include "io/load_sequence.h"
#include "io/selected_value.h"
#include "runs/run_plot.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

// Records what a run hands to its observer.
struct Recorder : RunObserver {
  bool WantsPlot() const override { return true; }
  void Point(std::string_view chart, std::string_view series, double x, double y) override {
    points.push_back({std::string(chart), std::string(series), x, y});
  }
  bool Poll() override {
    ++polls;
    return true;
  }
  struct P {
    std::string chart, series;
    double x, y;
  };
  std::vector<P> Series(std::string_view chart, std::string_view series) const {
    std::vector<P> out;
    for (const P& p : points)
      if (p.chart == chart && p.series == series) out.push_back(p);
    return out;
  }
  std::vector<P> points;
  int polls = 0;
};

class RunClampTest : public ::testing::Test {
 protected:
  void SetUp() override { StartSession(s, dir.path().string()); }

  // A Calmar neuron in current clamp with a sustained step, no sample.
  void CalmarCurrentClamp(double Iind_pA) {
    s.NP.HH_type = "Calmar";
    s.NP.HH_order = "1-point";
    SetNrnPars(s.NP);
    s.NP.IfBlockNa = s.NP.IfBlockK = s.NP.IfBlockPass = 0;
    s.NP.If_I_V_or_g = 2;
    s.inputs().samples.Smpl = 0;
    s.run.Iind = Iind_pA;
    s.run.Freq_Iind = 0;
    s.run.t_IindShift = 0;
    s.run.t_Iind = 1;
    s.SetTEnd(0.2);
  }

  test::TempDir dir;
  Session s;
};

TEST_F(RunClampTest, BuiltInConfigurationComparesWithItsSamples) {
  ASSERT_EQ(s.inputs().samples.NSmpls, 10);
  double sum = 0;
  for (int k = 1; k <= 10; ++k) {
    s.inputs().samples.Smpl = k;
    const double R = RunClamp(s);
    EXPECT_TRUE(std::isfinite(R)) << "sample " << k;
    EXPECT_GE(R, 0);
    sum += R / s.inputs().samples.sc_Simplex;
  }
  // The built-in slow-Na model is not the squid Na the data were computed
  // from: the summed deviation is finite and clearly above zero.
  EXPECT_GT(sum, 1);
  EXPECT_LT(sum, 1e3);
  // Sample 5 compares a flat line with the model held at rest, where only the
  // small resting slow-Na conductance remains.
  s.inputs().samples.Smpl = 5;
  EXPECT_LT(RunClamp(s), 1e-3);
}

TEST_F(RunClampTest, CalmarFiresAtItsRate) {
  CalmarCurrentClamp(546);  // 20 uA/cm^2 on 2.73e-5 cm^2
  RunClamp(s);
  EXPECT_GE(s.meas.nSpikes, 15);
  EXPECT_LE(s.meas.nSpikes, 18);
  EXPECT_GT(1 / s.meas.ISI, 75);
  EXPECT_LT(1 / s.meas.ISI, 95);
  EXPECT_GT(s.meas.Vpeak, 0.02);  // overshoot above 0 mV
  EXPECT_GT(s.meas.WidthAP, 3e-4);
  EXPECT_LT(s.meas.WidthAP, 3e-3);
  // The running mean rate counts the spikes over the run.
  EXPECT_NEAR(s.meas.Freq, s.meas.nSpikes / 0.2, 1.0);
}

TEST_F(RunClampTest, DeviationCountsStepsAfterTheOnsetBelowRow10000) {
  CalmarCurrentClamp(0);  // at rest: the model value V - Vrest stays 0
  // Sample 12 has no built-in settings: it keeps the file named here. A
  // constant recording 1 mV above rest.
  s.inputs().samples.Smpl = 12;
  s.inputs().samples.SmplFile[12] = dir.Write("const.d", "0 0.001\r\n1000 0.001\r\n");
  s.inputs().samples.scx_Smpl = 0.001;
  s.inputs().samples.scy_Smpl = 1;
  s.run.t_IindShift = 0.005;  // steps 1..100 do not count
  s.SetTEnd(0.01);
  const double c = 0.001;
  const double R = RunClamp(s);
  // sqrt(sum d^2 / iStep): 100 counted steps of 200.
  EXPECT_NEAR(R, c * std::sqrt(100.0 / 200), 1e-7);

  // Beyond row 10000 the deviation no longer changes.
  s.SetTEnd(0.51);  // 10200 steps
  const double longRun = RunClamp(s);
  EXPECT_NEAR(longRun, c * std::sqrt((9999.0 - 100) / 9999), 1e-7);
}

TEST_F(RunClampTest, FirstStepAlwaysDrawnThenEveryNDraw) {
  CalmarCurrentClamp(0);
  s.SetTEnd(0.001);  // 20 steps
  s.run.n_Draw = 7;
  Recorder rec;
  s.SetObserver(&rec);
  RunClamp(s);
  std::vector<double> xs;
  for (const auto& p : rec.Series(chart::kVoltage, " V ")) xs.push_back(std::round(p.x / 0.05));
  EXPECT_EQ(xs, (std::vector<double>{1, 7, 14}));
  EXPECT_EQ(rec.polls, 20);  // Pause is honoured once per step
}

TEST_F(RunClampTest, CurrentChartsFollowTheObjectNeuron) {
  CalmarCurrentClamp(546);
  s.SetTEnd(0.02);
  s.run.n_Draw = 1;
  Recorder rec;
  s.SetObserver(&rec);
  RunClamp(s);
  const auto na = rec.Series(chart::kCurrent, "-INa");
  ASSERT_FALSE(na.empty());
  double lo = 1e9, hi = -1e9;
  for (const auto& p : na) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  EXPECT_GT(hi - lo, 0.1);  // a spike's Na current, mA/cm^2
}

TEST_F(RunClampTest, WritingModesProduceTheirColumns) {
  struct Case {
    int mode;
    int columns;
    std::string msg;
  };
  for (const Case& c : {Case{1, 2, "Written columns are: 1-t(ms)  2-V(mV)"},
                        Case{2, 3, "Written columns are: 1-t(ms)  2-Exp.Curve(Volts or pA) 3-Mod.Curve(Volts or pA)"},
                        Case{3, 3, "Written columns are: 1-t(ms)  2-mmR  3-hhR"},
                        Case{4, 2, "Written columns are: 1-t(ms)  2-PSC"}}) {
    CalmarCurrentClamp(100);
    s.SetTEnd(0.005);  // 100 steps
    s.run.n_Write = 5;
    s.run.WriteMode = c.mode;
    s.run.DlgFile = "out" + std::to_string(c.mode) + ".dat";
    s.settings.VarToWrite = VarToWriteIndex("PSC");
    RunClamp(s);
    EXPECT_EQ(s.logs.ColumnsMsg, c.msg);
    const std::string text = test::ReadAll(dir.File(s.run.DlgFile));
    int lines = 0;
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 20) << c.mode;
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first.substr(0, 9), "    0.250") << c.mode;
    int fields = 0;
    for (size_t i = 0; i < first.size(); ++i)
      if (first[i] != ' ' && (i == 0 || first[i - 1] == ' ')) ++fields;
    EXPECT_EQ(fields, c.columns) << first;
    if (c.mode == 4) {
      EXPECT_NE(first.find('E'), std::string::npos) << "exponent form: " << first;
    }
  }
  s.run.WriteMode = 0;
}

TEST_F(RunClampTest, AFailingRunLeavesAnEarlierFileAsItWas) {
  CalmarCurrentClamp(100);
  s.SetTEnd(0.001);
  s.run.WriteMode = 1;
  s.run.DlgFile = "keep.dat";
  RunClamp(s);
  const std::string before = test::ReadAll(dir.File("keep.dat"));
  s.NP.HH_order = "2-points";
  s.NP.ro = 0;  // refused before any step
  EXPECT_THROW(RunClamp(s), Error);
  EXPECT_EQ(test::ReadAll(dir.File("keep.dat")), before);
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"keep.dat"}));
}

// Finite but absurd values make the equations diverge. The run stops at the
// first step whose state is not finite, names it, draws no NaN and leaves the
// earlier file of the same name as it was.
TEST_F(RunClampTest, ARunThatLeavesTheNumbersStopsAtThatStep) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
  };
  const std::vector<Case> cases{
      {"Iind=1e308", [](Session& t) { t.run.Iind = 1e308; }},
      {"Cm=1e-300", [](Session& t) { t.NP.Cm = 1e-300; }},
      {"gK=1e308", [](Session& t) { t.NP.gK = 1e308; }},
      {"dt=5 ms", [](Session& t) { t.SetDt(0.005); }},
  };
  CalmarCurrentClamp(100);
  s.SetTEnd(0.02);
  s.run.WriteMode = 1;
  s.run.DlgFile = "keep.dat";
  RunClamp(s);
  const std::string before = test::ReadAll(dir.File("keep.dat"));
  for (const Case& c : cases) {
    Session t = s;
    c.change(t);
    Recorder recorder;
    t.SetObserver(&recorder);
    try {
      RunClamp(t);
      ADD_FAILURE() << c.what << " ran to its end";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Numeric) << c.what << ": " << e.what();
      const std::string m = e.message();
      EXPECT_NE(m.find("at step " + std::to_string(t.run.iStep) + " (t = "), std::string::npos) << m;
      EXPECT_TRUE(m.find("NaN") != std::string::npos || m.find("inf") != std::string::npos) << m;
    }
    EXPECT_LT(t.run.iStep, t.run.NSteps) << c.what;
    EXPECT_FALSE(t.run.runInProgress);
    for (const Recorder::P& p : recorder.points) EXPECT_TRUE(std::isfinite(p.y)) << c.what << " drew " << p.series;
    EXPECT_EQ(test::ReadAll(dir.File("keep.dat")), before) << c.what;
    EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"keep.dat"})) << c.what;
  }
}

// A clamp current that stays finite can still be too far from the sample
// for its square: the deviation is a numeric error too, not a null RmsDev.
TEST_F(RunClampTest, ADeviationThatOverflowsIsANumericError) {
  s.inputs().samples.Smpl = 1;  // the built-in voltage clamp against its first sample
  s.run.Iind = 1e308;
  try {
    RunClamp(s);
    FAIL() << "ran to its end";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Numeric);
    EXPECT_NE(e.message().find("deviation from sample 1"), std::string::npos) << e.message();
  }
}

// Every load path ends in the same check before the first step: a session
// that breaks a rule is refused as bad input, not run (a sample index past
// the columns read past them; a zero slope divides).
TEST_F(RunClampTest, ASessionThatBreaksARuleIsRefusedBeforeAnyStep) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
  };
  const std::vector<Case> cases{
      {"Smpl=99", [](Session& t) { t.inputs().samples.Smpl = 99; }},
      {"Smpl=-1", [](Session& t) { t.inputs().samples.Smpl = -1; }},
      {"NSteps", [](Session& t) { t.run.NSteps = 2147483647; }},
      {"a3NaR=0", [](Session& t) { t.NP.a3NaR = 0; }},
      {"HH_type", [](Session& t) { t.NP.HH_type = "Bogus"; }},
      {"gNa=NaN", [](Session& t) { t.NP.gNa = std::nan(""); }},
      {"Square=0", [](Session& t) { t.NP.Square = 0; }},
      {"t_end below dt", [](Session& t) { t.SetTEnd(t.run.dt / 2); }},
      {"WriteMode=9", [](Session& t) { t.run.WriteMode = 9; }},
  };
  CalmarCurrentClamp(100);
  s.SetTEnd(0.002);
  for (const Case& c : cases) {
    Session t = s;
    c.change(t);
    t.run.iStep = -5;  // a run that starts sets it to 0
    try {
      RunClamp(t);
      ADD_FAILURE() << c.what << " ran";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input) << c.what << ": " << e.what();
    }
    EXPECT_EQ(t.run.iStep, -5) << c.what;
  }
}

// Asks to stop at a given step, as the window's Stop or the command line's
// Ctrl-C does.
struct StopAtStep : RunObserver {
  explicit StopAtStep(int step) : step(step) {}
  bool Poll() override { return ++polls < step; }
  bool StopRequested() const override { return polls >= step; }
  int step, polls = 0;
};

TEST_F(RunClampTest, AStoppedRunEndsAtOnceAndCommitsNoFile) {
  CalmarCurrentClamp(100);
  s.SetTEnd(0.01);  // 500 steps
  s.run.WriteMode = 1;
  s.run.DlgFile = "keep.dat";
  s.run.IfWrite = 1;  // the per-step file as well, named after sample 0
  RunClamp(s);
  const std::vector<std::string> files = dir.Listing();
  ASSERT_EQ(files.size(), 2u);
  const std::string before = test::ReadAll(dir.File("keep.dat"));
  const std::string beforePerStep = test::ReadAll(dir.File(files[0] == "keep.dat" ? files[1] : files[0]));

  s.run.Iind = 200;  // a different run: its files would differ
  StopAtStep stop(40);
  s.SetObserver(&stop);
  try {
    RunClamp(s);
    ADD_FAILURE() << "a stopped run completed";
  } catch (const Stopped& e) {
    EXPECT_DOUBLE_EQ(e.t(), 40 * s.run.dt);
  }
  EXPECT_EQ(s.run.iStep, 40);
  EXPECT_TRUE(s.run.stopped);  // what the window reads
  EXPECT_FALSE(s.run.runInProgress);
  EXPECT_EQ(test::ReadAll(dir.File("keep.dat")), before);
  EXPECT_EQ(test::ReadAll(dir.File(files[0] == "keep.dat" ? files[1] : files[0])), beforePerStep);
  EXPECT_EQ(dir.Listing(), files);  // no temporary left

  // A fit's runs are whole: it ends between its iterations.
  StopAtStep late(40);
  s.SetObserver(&late);
  EXPECT_NO_THROW(RunClamp(s, OnStop::Complete));
  EXPECT_EQ(s.run.iStep, s.run.NSteps);
  EXPECT_FALSE(s.run.stopped);  // the last run's stop is not this one's
  EXPECT_NE(test::ReadAll(dir.File("keep.dat")), before);
  s.SetObserver(nullptr);
}

TEST_F(RunClampTest, ASecondRunCannotStartWhileOneIsInProgress) {
  CalmarCurrentClamp(0);
  s.SetTEnd(0.001);
  // An observer that tries to start another run from inside the first one,
  // as a window handler could while the run processes its events.
  struct Reentrant : RunObserver {
    Session* s = nullptr;
    int refused = 0;
    bool Poll() override {
      try {
        RunClamp(*s);
      } catch (const Error&) {
        ++refused;
      }
      return true;
    }
  } nested;
  nested.s = &s;
  s.SetObserver(&nested);
  RunClamp(s);
  EXPECT_EQ(nested.refused, 20);
  EXPECT_FALSE(s.run.runInProgress);
  s.SetObserver(nullptr);
  EXPECT_NO_THROW(RunClamp(s));  // free again after the run
}

TEST(StepLimit, ARunCutByTheLimitSaysSoAndItsChartsEndWhereItEnds) {
  // dt = 2^-14 s makes the quotients exact: 1e6 steps end at 61.03515625 s.
  const double dt = 1.0 / 16384, limit = 61.03515625;
  struct Case {
    double t_end;
    bool cut;
    double end;  // s
  };
  for (const Case& c : {Case{0.017, false, 0.017}, Case{limit, false, limit}, Case{limit + dt, true, limit},
                        Case{1e300, true, limit}}) {
    SCOPED_TRACE(c.t_end);
    Session s;
    StartSession(s, test::TempDir().path().string());
    s.SetDt(dt);
    s.SetTEnd(c.t_end);
    EXPECT_EQ(StepLimitCuts(s.run), c.cut);
    EXPECT_EQ(RunEndTime(s.run), c.end);
    const std::string note = StepLimitNote(s.run);
    EXPECT_EQ(note.empty(), !c.cut) << note;
    if (c.cut) {
      EXPECT_NE(note.find("at most 1000000 steps and ends at t = 61035.16 ms"), std::string::npos) << note;
    }
    // The time axes of the charts that BeginRunPlot fixes end where the run ends.
    struct Axes : RunObserver {
      bool WantsPlot() const override { return true; }
      void SetAxis(std::string_view chart, std::string_view axis, double, double max, std::string_view) override {
        if (axis == "bottom") ends.push_back({std::string(chart), max});
      }
      std::vector<std::pair<std::string, double>> ends;
    } axes;
    s.SetObserver(&axes);
    s.inputs().samples.Smpl = 0;
    BeginRunPlot(s);
    s.SetObserver(nullptr);
    ASSERT_EQ(axes.ends.size(), 3u);
    for (const auto& [chart, max] : axes.ends) EXPECT_EQ(max, c.end * 1000) << chart;
  }
}

TEST(PeakFit, VertexOfTheParabola) {
  // y = 5 - (tau + 0.8 dt)^2 / dt^2 sampled at 0, -dt, -2 dt: vertex at -0.8 dt.
  const double dt = 5e-5;
  auto y = [&](double tau) { return 5 - (tau + 0.8 * dt) * (tau + 0.8 * dt) / (dt * dt); };
  double peak = -1;
  const double r = PeakFit(y(0), y(-dt), y(-2 * dt), dt, peak);
  EXPECT_NEAR(r, -0.8 * dt, 1e-15);
  EXPECT_NEAR(peak, 5, 1e-12);
  peak = -1;
  EXPECT_EQ(PeakFit(1, 0.5, 0.2, dt, peak), 0);  // still rising: no vertex
  EXPECT_EQ(peak, -1);
}

}  // namespace
}  // namespace hhlab
