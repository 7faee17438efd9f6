// Where an object-engine trial leaves the run's copy of the neuron (run.NV,
// the channel currents in run.proc): the driver copies the state only when
// someone reads it, yet a run that ends, stops or leaves the numbers must
// leave exactly what a run whose monitor reads every step leaves (the state as
// the last step made it, before that step's spike measurement), and a
// stimulus that reads the state must see it at every step.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/recordables.h"
#include "core/finite_state.h"
#include "core/session_run.h"
#include "core/stopped.h"
#include "runs/trial.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

// A monitor that does nothing but asks for the state at every step.
class EveryStepReader final : public TrialMonitor {
 public:
  void Step(const RecordView&, bool, bool) override {}
};

// Stops the run at its step `at` (never with 0).
class StopAt final : public RunObserver {
 public:
  explicit StopAt(int at) : at_(at) {}
  bool Poll() override { return at_ == 0 || ++polls_ < at_; }

 private:
  int at_, polls_ = 0;
};

struct Ending {
  NeuronRun run;
  std::optional<TrialResult> result;
  std::string failure;  // "stopped", or the message of a numeric error
};

Ending RunObject(const Session& s, int stopAt, bool readEveryStep) {
  Model m = ModelOf(s);
  const Protocol p = ProtocolOf(s);
  const auto in = s.SharedInputs();
  Ending e;
  e.run = RunOf(s);
  PrepareTrial(m, p, *in, e.run);
  StopAt observer(stopAt);
  EveryStepReader reader;
  try {
    e.result = RunTrial(m, p, *in, e.run, TrialRequest{}, observer, readEveryStep ? &reader : nullptr);
  } catch (const Stopped&) {
    e.failure = "stopped";
  } catch (const Error& err) {
    e.failure = err.message();
  }
  return e;
}

// Equal, or both NaN: a run that left the numbers is compared too.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void ExpectSameEnding(const Ending& lazy, const Ending& eager) {
  EXPECT_EQ(lazy.failure, eager.failure);
  EXPECT_EQ(lazy.run.iStep, eager.run.iStep);
  const NeuronState &a = lazy.run.NV, &b = eager.run.NV;
  for (const StateVariable& v : kTestedStateVariables) EXPECT_TRUE(Same(a.*v.value, b.*v.value)) << v.name;
  const std::pair<const char*, double NeuronState::*> more[] = {
      {"Vold", &NeuronState::Vold}, {"dVdt", &NeuronState::dVdt}, {"d2Vdt2", &NeuronState::d2Vdt2},
      {"Isum", &NeuronState::Isum}, {"gSum", &NeuronState::gSum}, {"VT", &NeuronState::VT},
      {"tSpike", &NeuronState::tSpike}};
  for (const auto& [name, value] : more) EXPECT_TRUE(Same(a.*value, b.*value)) << name;
  EXPECT_EQ(a.phase, b.phase);
  if (std::isfinite(a.V)) {
    EXPECT_TRUE(a == b);  // every other field as well
  }
  EXPECT_TRUE(Same(lazy.run.proc.INA, eager.run.proc.INA));
  EXPECT_TRUE(Same(lazy.run.proc.IK, eager.run.proc.IK));
  EXPECT_TRUE(Same(lazy.run.proc.IAHP, eager.run.proc.IAHP));
  EXPECT_EQ(lazy.run.meas.nSpikes, eager.run.meas.nSpikes);
  EXPECT_TRUE(Same(lazy.run.meas.WidthAP, eager.run.meas.WidthAP));
  EXPECT_EQ(lazy.run.du_Reset, eager.run.du_Reset);
  ASSERT_EQ(lazy.result.has_value(), eager.result.has_value());
  if (lazy.result) {
    EXPECT_EQ(lazy.result->meas.Vav, eager.result->meas.Vav);
  }
}

// A squid-axon neuron firing under a current step from 2 ms, for 30 ms.
std::unique_ptr<Session> FiringCalmar() {
  auto s = test::PresetSession("Calmar");
  s->run.Iind = 0.02 * s->NP.Square * 1e9;
  s->run.t_IindShift = 0.002;
  s->run.t_Iind = 1;
  s->SetTEnd(0.03);
  return s;
}

// Stopped at every step of a run that fires (spike registered, width
// measured, dead time): the stop leaves what the every-step copy leaves.
TEST(TrialState, AStopAtAnyStepLeavesTheStateOfThatStep) {
  auto s = FiringCalmar();
  const Ending whole = RunObject(*s, 0, true);
  ASSERT_GE(whole.run.meas.nSpikes, 1);
  for (int at = 1; at <= s->run.NSteps; ++at) {
    SCOPED_TRACE("stop at step " + std::to_string(at));
    const Ending lazy = RunObject(*s, at, false), eager = RunObject(*s, at, true);
    ASSERT_EQ(lazy.failure, "stopped");
    ExpectSameEnding(lazy, eager);
    if (HasFailure()) break;
  }
}

// The stimulus forms whose current the driver takes a shorter way to, or
// that read the state of the step before (the meanders of the firing clamp).
TEST(TrialState, EveryStimulusFormEndsAsWithTheStateReadEveryStep) {
  struct Case {
    const char* name;
    void (*set)(Session&);
  };
  const Case cases[] = {
      {"constant step", [](Session&) {}},
      {"negative zero step", [](Session& s) { s.run.Iind = -0.0; }},
      {"step ending inside the run", [](Session& s) { s.run.t_Iind = 0.015; }},
      {"sine", [](Session& s) { s.run.Freq_Iind = 200; }},
      {"pulse train", [](Session& s) {
         s.run.Freq_Iind = 500;
         s.run.t_Iind = 0.001;
       }},
      {"meanders", [](Session& s) {
         s.settings.reset = ResetKind::Meanders;
         s.run.FC_freq = 300;
       }},
      {"meanders except apexes", [](Session& s) {
         s.settings.reset = ResetKind::MeandersExceptApexes;
         s.run.FC_freq = 300;
       }},
      {"synaptic input", [](Session& s) {
         s.run.uu = 0.005;
         s.run.ss = 0.01;
       }},
      {"voltage clamp", [](Session& s) {
         s.NP.If_I_V_or_g = 1;
         s.run.Vh = -0.02;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = FiringCalmar();
    c.set(*s);
    ExpectSameEnding(RunObject(*s, 0, false), RunObject(*s, 0, true));
  }
}

// A run that leaves the numbers stops at the same step with the same state.
TEST(TrialState, ANonFiniteStepLeavesItsState) {
  auto s = FiringCalmar();
  s->NP.gK = 1e308;
  s->NP.gNa = 1e308;
  const Ending lazy = RunObject(*s, 0, false), eager = RunObject(*s, 0, true);
  ASSERT_NE(lazy.failure.find("at step"), std::string::npos) << lazy.failure;
  ExpectSameEnding(lazy, eager);
}

// Polls every n steps, counting its polls; asks to stop at its poll
// `stopAt` (never with 0).
class PollEvery final : public RunObserver {
 public:
  PollEvery(int n, int stopAt) : n_(n), stopAt_(stopAt) {}
  bool Poll() override { return ++polls < stopAt_ || stopAt_ == 0; }
  int32_t StepsPerPoll() const override { return n_; }
  int polls = 0;

 private:
  int n_, stopAt_;
};

// Records the draw and write ticks it is called at, with V; asked for every
// step or for its ticks only.
class TickRecorder final : public TrialMonitor {
 public:
  explicit TickRecorder(bool everyStep) : everyStep_(everyStep) {}
  void Step(const RecordView& v, bool draw, bool write) override {
    if (draw || write) seen.push_back({v.run.iStep, draw, write, v.run.NV.V});
  }
  Reads WhenReads() const override { return {everyStep_, true, true, false}; }
  struct Tick {
    int32_t iStep;
    bool draw, write;
    double V;
    bool operator==(const Tick&) const = default;
  };
  std::vector<Tick> seen;

 private:
  bool everyStep_;
};

// The steps between the draw, write and trace ticks, the polls and the last
// step skip the driver's bookkeeping: the monitor, the traces, the polls and
// the end are the same as when the monitor reads every step and the observer
// is polled at every step.
TEST(TrialState, StepsBetweenTicksAndPollsEndAsWhenEveryStepIsRead) {
  struct Case {
    int nDraw, nWrite, traceEvery, stepsPerPoll, stopAtPoll;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 0},     {3, 5, 4, 7, 0},     {10, 7, 13, 256, 0}, {4, 6, 5, 7, 9},
      {1000, 1000, 1000, 1000, 0}, {2, 3, 1, 11, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("draw " + std::to_string(c.nDraw) + ", write " + std::to_string(c.nWrite) + ", trace " +
                 std::to_string(c.traceEvery) + ", poll " + std::to_string(c.stepsPerPoll) + ", stop " +
                 std::to_string(c.stopAtPoll));
    auto s = FiringCalmar();
    s->run.n_Draw = c.nDraw;
    s->run.n_Write = c.nWrite;
    Model m = ModelOf(*s);
    const Protocol p = ProtocolOf(*s);
    const auto in = s->SharedInputs();
    NeuronRun prepared = RunOf(*s);
    PrepareTrial(m, p, *in, prepared);
    TrialRequest req;
    req.traces = {RecordableIndex("V")};
    req.traceEvery = c.traceEvery;
    const auto run = [&](PollEvery& observer, TickRecorder& monitor) {
      Ending e;
      e.run = prepared;
      try {
        e.result = RunTrial(m, p, *in, e.run, req, observer, &monitor);
      } catch (const Stopped&) {
        e.failure = "stopped";
      }
      return e;
    };
    PollEvery sparse(c.stepsPerPoll, c.stopAtPoll), everyStep(1, c.stopAtPoll * c.stepsPerPoll);
    TickRecorder atTicks(false), always(true);
    const Ending lazy = run(sparse, atTicks), eager = run(everyStep, always);
    ExpectSameEnding(lazy, eager);
    EXPECT_EQ(atTicks.seen, always.seen);
    ASSERT_GE(p.NSteps, 400);
    if (c.stopAtPoll > 0) {
      EXPECT_EQ(lazy.run.iStep, c.stopAtPoll * c.stepsPerPoll);
      EXPECT_EQ(sparse.polls, c.stopAtPoll);
    } else {
      // Every n-th step and the last.
      EXPECT_EQ(sparse.polls, (p.NSteps + c.stepsPerPoll - 1) / c.stepsPerPoll);
      ASSERT_TRUE(lazy.result && eager.result);
      EXPECT_EQ(lazy.result->t, eager.result->t);
      EXPECT_EQ(lazy.result->traces, eager.result->traces);
      EXPECT_EQ(lazy.result->meas.Freq, eager.result->meas.Freq);
      EXPECT_EQ(lazy.result->meas.Vfilt, eager.result->meas.Vfilt);
      EXPECT_GE(lazy.result->meas.nSpikes, 2);
    }
  }
}

}  // namespace
}  // namespace hhlab
