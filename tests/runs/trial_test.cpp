// The trial driver: both engines through one loop, traces, prepared runs
// copied to independent points, the recordables table, and the session's
// inputs shared rather than copied.
#include "runs/trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "core/session_run.h"
#include "engine/object/presets.h"
#include "io/selected_value.h"
#include "runs/run_clamp.h"
#include "support/sessions.h"
#include "support/temp_dir.h"
#include "workbench/session_start.h"

namespace hhlab {
namespace {

// A trial's pieces taken from a session, prepared at rest.
struct Prepared {
  explicit Prepared(const Session& s) : m(ModelOf(s)), p(ProtocolOf(s)), in(s.SharedInputs()) {
    PrepareTrial(m, p, *in, run);
  }
  TrialResult Run(Engine engine, std::vector<int> traces = {}, int32_t every = 1) {
    NeuronRun copy = run;
    TrialRequest req;
    req.engine = engine;
    req.traces = std::move(traces);
    req.traceEvery = every;
    return RunTrial(m, p, *in, copy, req, NullObserver());
  }
  Model m;
  Protocol p;
  std::shared_ptr<const Inputs> in;
  NeuronRun run;
};

// A squid-axon neuron under a sustained current step of `density` mA/cm^2
// from 10 ms, for t_end s.
std::unique_ptr<Session> CalmarStep(double density, double t_end) {
  auto s = test::PresetSession("Calmar");
  s->run.Iind = density * s->NP.Square * 1e9;
  s->run.t_IindShift = 0.01;
  s->run.t_Iind = 1;
  s->SetTEnd(t_end);
  return s;
}

int Index(std::string_view name) {
  const int i = RecordableIndex(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

TEST(Trial, BothEnginesGiveTheSameCalmarTraceThroughOneDriver) {
  for (const char* order : {"1-point", "2-points"}) {
    SCOPED_TRACE(order);
    auto s = CalmarStep(0.02, 0.2);
    s->NP.HH_order = order;
    Prepared trial(*s);
    const int V = Index("V");
    const TrialResult obj = trial.Run(Engine::Object, {V});
    const TrialResult proc = trial.Run(Engine::Procedural, {V});
    ASSERT_EQ(obj.traces[0].size(), 4000u);
    ASSERT_EQ(proc.traces[0].size(), 4000u);
    double worst = 0;
    for (size_t i = 0; i < obj.traces[0].size(); ++i)
      worst = std::max(worst, std::abs(obj.traces[0][i] - proc.traces[0][i]));
    EXPECT_LT(worst, 1e-6);  // mV
    EXPECT_EQ(obj.meas.nSpikes, proc.meas.nSpikes);
    EXPECT_GE(obj.meas.nSpikes, std::string(order) == "1-point" ? 15 : 1);
    EXPECT_EQ(obj.steps, 4000);
  }
}

TEST(Trial, TracesSampleTheRequestedVariablesEveryNSteps) {
  auto s = CalmarStep(0.02, 0.01);  // 200 steps
  Prepared trial(*s);
  NeuronRun run = trial.run;
  TrialRequest req;
  req.traces = {Index("t"), Index("V"), Index("Im")};
  req.traceEvery = 10;
  const TrialResult r = RunTrial(trial.m, trial.p, *trial.in, run, req, NullObserver());
  ASSERT_EQ(r.t.size(), 20u);
  ASSERT_EQ(r.traces.size(), 3u);
  for (size_t k = 0; k < r.t.size(); ++k) {
    EXPECT_EQ(r.t[k], static_cast<double>(10 * (k + 1)) * s->run.dt) << k;
    EXPECT_EQ(r.traces[0][k], r.t[k]);
  }
  // The last sample is the last step: the run's final state.
  EXPECT_EQ(run.iStep, 200);
  EXPECT_EQ(r.traces[1].back(), run.NV.V * 1000);
  EXPECT_EQ(r.traces[2].back(), -run.NV.Isum);
}

// A sweep prepares once and gives each point a copy of the prepared run with
// its own random stream: equal seeds give equal trials, whatever ran between.
TEST(Trial, CopiesOfAPreparedRunAreIndependentPoints) {
  auto s = CalmarStep(0.015, 0.1);
  s->settings.noise = NoiseKind::Current;
  s->run.NoiseToSignal = 0.5;
  Prepared trial(*s);
  const NeuronRun prepared = trial.run;
  auto point = [&](uint64_t seed) {
    trial.run.random.Seed(seed);
    return trial.Run(Engine::Object, {Index("V")});
  };
  const TrialResult a = point(7);
  const TrialResult other = point(8);
  const TrialResult again = point(7);
  EXPECT_EQ(a.traces[0], again.traces[0]);
  EXPECT_EQ(a.meas.nSpikes, again.meas.nSpikes);
  EXPECT_NE(a.traces[0], other.traces[0]);  // the noise current differs
  EXPECT_EQ(trial.run.iStep, prepared.iStep);  // the prepared run is not stepped
  EXPECT_EQ(trial.run.NV, prepared.NV);
}

TEST(Recordables, OneTableServesTheListTheChartsAndTheFiles) {
  std::set<std::string_view> names;
  for (const Recordable& r : Recordables()) EXPECT_TRUE(names.insert(r.name).second) << r.name;
  for (int i = 0; i < kVarToWriteItems; ++i) EXPECT_EQ(VarToWriteNames()[i], Recordables()[i].name);
  EXPECT_EQ(Recordables()[Index("V")].unit, "mV");
  // Derived curves are recordable but not items of the "Var to write" list.
  for (const char* derived : {"Thr", "IK+IKA+IKD", "Vmod", "sample", "t"}) {
    EXPECT_GE(Index(derived), kVarToWriteItems) << derived;
    EXPECT_EQ(VarToWriteIndex(derived), -1) << derived;
  }
}

TEST(SessionInputs, CopiesShareTheInputsUntilOneEditsThem) {
  Session a;
  a.inputs().samples.at(3, 1) = 7;
  Session b = a;
  EXPECT_EQ(&std::as_const(a).inputs(), &std::as_const(b).inputs());
  b.inputs().samples.at(3, 1) = 9;
  EXPECT_EQ(std::as_const(a).inputs().samples.at(3, 1), 7);
  EXPECT_EQ(std::as_const(b).inputs().samples.at(3, 1), 9);
  // A trial's snapshot stays as it was while the session edits its own copy.
  const std::shared_ptr<const Inputs> held = a.SharedInputs();
  a.inputs().thr.ThrTableStep = 2;
  EXPECT_EQ(held->thr.ThrTableStep, 0);
  EXPECT_EQ(held->samples.at(3, 1), 7);
}

// The run driver reads the inputs through its shared snapshot: a run does not
// copy the 1.7 MB of samples.
TEST(SessionInputs, ARunDoesNotCopyTheInputs) {
  test::TempDir dir;
  Session s;
  StartSession(s, dir.path().string());
  s.NP.HH_type = "Calmar";
  SetNrnPars(s.NP);
  s.NP.If_I_V_or_g = 2;
  s.inputs().samples.Smpl = 0;
  s.run.Iind = 546;
  s.run.t_Iind = 1;
  s.SetTEnd(0.01);
  RunClamp(s);  // loads what the first run loads
  const Inputs* before = &std::as_const(s).inputs();
  RunClamp(s);
  EXPECT_EQ(&std::as_const(s).inputs(), before);
}

// With the threshold model the "Var to write" gates are the threshold
// neuron's own, which move while it fires.
TEST(RunClampThresholdModel, WrittenGateFollowsTheFiringNeuron) {
  test::TempDir dir;
  Session s;
  StartSession(s, dir.path().string());
  s.NP.HH_type = "Lyle";
  s.NP.HH_order = "1-point";
  s.NP.ThrModel = 1;
  SetNrnPars(s.NP);
  s.NP.FixThr = 0.01;
  s.NP.If_I_V_or_g = 2;
  s.inputs().samples.Smpl = 0;
  s.run.Iind = 0.002 * s.NP.Square * 1e9;
  s.run.t_Iind = 1;
  s.SetTEnd(0.2);
  s.run.WriteMode = 4;
  s.run.DlgFile = "nn.dat";
  s.settings.VarToWrite = VarToWriteIndex("nn");
  RunClamp(s);
  EXPECT_GE(s.meas.nSpikes, 2);
  const std::string text = test::ReadAll(dir.File("nn.dat"));
  std::set<std::string> values;
  for (size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2)
    values.insert(text.substr(p + 10, e - p - 10));
  EXPECT_GT(values.size(), 100u);
}

}  // namespace
}  // namespace hhlab
