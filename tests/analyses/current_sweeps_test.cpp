// The frequency-current and adaptation sweeps on a squid-axon neuron: the
// currents of a range, the onset of repetitive firing, the files, the saved
// stimulus, and the same files on any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyses/adaptation_curve.h"
#include "analyses/fi_curve.h"
#include "analyses/trial_frame.h"
#include "analyses/trial_worker.h"
#include "core/error.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using test::ReadAll;
using test::TempDir;

// The example configuration: a squid-axon neuron under a current step, all
// currents on; files go to `dir`.
std::unique_ptr<Session> CalmarSession(const TempDir& dir, double t_end) {
  std::unique_ptr<Session> s = test::ExampleSession(dir.path().string(), "calmar_spikes.id");
  s->SetTEnd(t_end);
  return s;
}

struct Recorded {
  std::string chart, series;
  double x, y;
};

// Keeps the points; asks to stop after `stopAfter` progress reports.
class Recorder : public RunObserver {
 public:
  explicit Recorder(size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  void Point(std::string_view chart, std::string_view series, double x, double y) override {
    points.push_back({std::string(chart), std::string(series), x, y});
  }
  void Progress(double, std::string_view) override {
    if (++reports_ >= stopAfter_) stop_ = true;
  }
  bool Poll() override { return !stop_; }
  bool StopRequested() const override { return stop_; }
  std::vector<Recorded> points;

 private:
  size_t stopAfter_;
  size_t reports_ = 0;
  std::atomic<bool> stop_{false};
};

TEST(FICurve, CalmarFiresRepetitivelyFrom280pA) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.2);
  s->settings.FI_Iind_max = 400;
  s->settings.FI_Iind_step = 20;
  Recorder rec;
  s->SetObserver(&rec);
  const FICurve c = RunFICurve(*s);
  ASSERT_EQ(c.points.size(), 21u);
  EXPECT_FALSE(c.stopped);
  for (const FIPoint& p : c.points) {
    SCOPED_TRACE(p.Iind);
    if (p.Iind <= 260) {
      EXPECT_LE(p.nSpikes, 1);  // at most the onset spike
      EXPECT_LT(p.Freq, 10);
    } else {
      EXPECT_GE(p.nSpikes, 10);
      EXPECT_GT(p.Freq, 50);
      EXPECT_LT(p.Freq, 90);
    }
  }
  // The file: one line per current, fields of 9 characters, CR LF.
  const std::vector<std::string> lines = test::SplitCrLfLines(ReadAll(dir.File("v(Iind).dat")));
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "    0.000   0.00000");
  EXPECT_EQ(lines[20].substr(0, 10), "  400.000 ");
  EXPECT_EQ(lines[20].size(), 19u);
  // The plot got the same points, in order.
  ASSERT_EQ(rec.points.size(), 21u);
  for (size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(rec.points[i].chart, kFIChart);
    EXPECT_EQ(rec.points[i].series, kFISeries);
    EXPECT_EQ(rec.points[i].x, c.points[i].Iind);
    EXPECT_EQ(rec.points[i].y, c.points[i].Freq);
  }
}

TEST(CurrentSweeps, TheRangeGivesTrunc_max_over_step_PlusOneCurrents) {
  struct Case {
    double max, step;
    std::vector<double> currents;
  };
  const Case cases[] = {
      {0, 4, {0}},                      // one trial at 0 pA
      {-5, 4, {}},                      // none, an empty file
      {10, 4, {0, 4, 8}},               // the last current is trunc(max/step) step
      {10, 3.3, {0, 3.3, 6.6, 9.9}},
      {-8, -4, {0, -4, -8}},            // a negative step sweeps hyperpolarising currents
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.max << " / " << k.step);
    TempDir dir;
    auto s = CalmarSession(dir, 0.005);
    s->settings.FI_Iind_max = s->settings.Ad_Iind_max = k.max;
    s->settings.FI_Iind_step = s->settings.Ad_Iind_step = k.step;
    const FICurve fi = RunFICurve(*s);
    const AdaptationCurve ad = RunAdaptationCurve(*s);
    ASSERT_EQ(fi.points.size(), k.currents.size());
    ASSERT_EQ(ad.points.size(), k.currents.size());
    for (size_t i = 0; i < k.currents.size(); ++i) {
      EXPECT_DOUBLE_EQ(fi.points[i].Iind, k.currents[i]);
      EXPECT_DOUBLE_EQ(ad.points[i].Iind, k.currents[i]);
    }
    ASSERT_TRUE(std::filesystem::exists(dir.File("v(Iind).dat")));  // written even when empty
    EXPECT_EQ(test::SplitCrLfLines(ReadAll(dir.File("v(Iind).dat"))).size(), k.currents.size());
    EXPECT_EQ(test::SplitCrLfLines(ReadAll(dir.File("adaptation(I).dat"))).size(), k.currents.size());
  }
}

TEST(CurrentSweeps, ARangeThatCannotRunIsRefusedAndLeavesTheFile) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.005);
  const std::string before = dir.Write("v(Iind).dat", "earlier\r\n");
  for (double step : {0.0, std::nan("")}) {
    s->settings.FI_Iind_step = step;
    EXPECT_THROW(RunFICurve(*s), Error);
  }
  s->settings.FI_Iind_step = 1e-9;
  EXPECT_THROW(RunFICurve(*s), Error);  // far too many trials
  EXPECT_EQ(ReadAll(before), "earlier\r\n");
}

TEST(FICurve, BelowRheobaseATrialEndsSilentJustAfter100ms) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.2);
  const TrialFrame frame(*s);
  Recorder rec;
  const TrialStart start = PrepareTrialStart(*s);
  TrialPoint point(start, rec);
  point.Reset(start, 1);
  point.protocol.Iind = 60;
  FIPoint p;
  ASSERT_TRUE(RunFITrial(point, {}, p));
  EXPECT_EQ(p.Freq, 0);
  EXPECT_EQ(p.nSpikes, 0);
  EXPECT_GT(point.run.t, 0.1);
  EXPECT_LT(point.run.t, 0.1 + 1.5 * point.run.dt);
}

TEST(AdaptationCurve, IntervalsOfTheFirstSpikesAndZerosForTheMissingOnes) {
  TempDir dir;
  // 400 pA fires about every 13 ms after a first spike near 12 ms: a 45 ms
  // trial sees three spikes, so two intervals.
  auto s = CalmarSession(dir, 0.045);
  s->settings.Ad_Iind_max = 400;
  s->settings.Ad_Iind_step = 400;
  Recorder rec;
  s->SetObserver(&rec);
  const AdaptationCurve c = RunAdaptationCurve(*s);
  ASSERT_EQ(c.points.size(), 2u);
  const AdaptationPoint& p = c.points[1];
  ASSERT_EQ(p.nSpikes, 3);
  for (int k = 0; k < 2; ++k) {
    EXPECT_GT(p.invISI[k], 55);
    EXPECT_LT(p.invISI[k], 90);
  }
  for (int k = 2; k < 5; ++k) EXPECT_EQ(p.invISI[k], 1e-6);
  const std::vector<std::string> lines = test::SplitCrLfLines(ReadAll(dir.File("adaptation(I).dat")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "    0.000   0.00000   0.00000   0.00000   0.00000   0.00000");
  EXPECT_EQ(lines[1].substr(0, 10), "  400.000 ");
  EXPECT_NE(lines[1].substr(10, 9), "  0.00000");
  EXPECT_EQ(lines[1].substr(30), "  0.00000   0.00000   0.00000");
  // Five series, the missing intervals at 1e-6 Hz.
  ASSERT_EQ(rec.points.size(), 10u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(rec.points[5 + k].chart, kAdaptationChart);
    EXPECT_EQ(rec.points[5 + k].series, kAdaptationSeries[k]);
    EXPECT_EQ(rec.points[5 + k].y, p.invISI[k]);
  }
}

TEST(AdaptationCurve, RecordIntervalKeepsTheFirstTimeThenIntervals) {
  const NeuronProperties P;
  NeuronRun s;
  s.dt = 1e-4;
  s.meas.SpikeLevel = -30;
  SpikeIntervals t{};
  int32_t flag = 0;
  // A train of narrow peaks at steps 100, 250, 350 (spike times in steps).
  auto stepTo = [&](int32_t i, double V, double dVdt) {
    s.iStep = i;
    s.t = i * s.dt;
    s.NV.V = V;
    s.NV.dVdt = dVdt;
    s.NV.d2Vdt2 = 0;
    RecordInterval(P, s, flag, t);
  };
  s.NV.tSpike = -888;
  for (int32_t peak : {100, 250, 350}) {
    stepTo(peak, 0.02, 100);       // rising above the spike level
    stepTo(peak + 1, 0.01, -100);  // falling: the spike is detected now
  }
  EXPECT_EQ(s.meas.nSpikes, 3);
  EXPECT_DOUBLE_EQ(t[0], 101 * 1e-4);
  EXPECT_NEAR(t[1], 150 * 1e-4, 1e-12);
  EXPECT_NEAR(t[2], 100 * 1e-4, 1e-12);
  EXPECT_EQ(t[3], 0);
}

// The stimulus of the session as it was, bit for bit.
void ExpectFrameRestored(const Session& s) {
  EXPECT_EQ(s.run.Iind, 123.456789);
  EXPECT_EQ(s.run.t_Iind, 0.0123456789);
  EXPECT_EQ(s.NP.If_I_V_or_g, 1);
}

TEST(CurrentSweeps, TheSavedStimulusIsRestoredAfterAnEndAStopAndAnError) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.02);
  s->run.Iind = 123.456789;
  s->run.t_Iind = 0.0123456789;
  s->NP.If_I_V_or_g = 1;  // voltage clamp: the sweep switches to current clamp and back
  s->settings.FI_Iind_max = s->settings.Ad_Iind_max = 400;
  s->settings.FI_Iind_step = s->settings.Ad_Iind_step = 40;

  const FICurve full = RunFICurve(*s, {.threads = 2});
  EXPECT_EQ(full.points.size(), 11u);
  ExpectFrameRestored(*s);
  RunAdaptationCurve(*s, {.threads = 1});
  ExpectFrameRestored(*s);

  for (int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    Recorder stopAfter3(3);
    s->SetObserver(&stopAfter3);
    const FICurve stopped = RunFICurve(*s, {.threads = threads});
    EXPECT_TRUE(stopped.stopped);
    ASSERT_GE(stopped.points.size(), 3u);
    ASSERT_LT(stopped.points.size(), 11u);
    ExpectFrameRestored(*s);
    // The lines written so far are kept, and they are the lines of a full sweep.
    const std::vector<std::string> kept = test::SplitCrLfLines(ReadAll(dir.File("v(Iind).dat")));
    ASSERT_EQ(kept.size(), stopped.points.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(stopped.points[i].Freq, full.points[i].Freq);
    Recorder stopAfter2(2);
    s->SetObserver(&stopAfter2);
    EXPECT_TRUE(RunAdaptationCurve(*s, {.threads = threads}).stopped);
    ExpectFrameRestored(*s);
  }
  s->SetObserver(nullptr);

  // A model that cannot run fails in its first trial; the earlier file stays.
  const std::string earlier = ReadAll(dir.File("v(Iind).dat"));
  s->NP.HH_type = "NoSuchFamily";
  for (int threads : {1, 2}) {
    EXPECT_THROW(RunFICurve(*s, {.threads = threads}), Error);
    ExpectFrameRestored(*s);
    EXPECT_THROW(RunAdaptationCurve(*s, {.threads = threads}), Error);
    ExpectFrameRestored(*s);
  }
  EXPECT_EQ(ReadAll(dir.File("v(Iind).dat")), earlier);
}

TEST(CurrentSweeps, FilesAreByteIdenticalOnOneAndOnSeveralThreads) {
  for (bool noise : {false, true}) {
    SCOPED_TRACE(noise);
    std::string fi1, ad1;
    for (int threads : {1, 2, 3}) {
      TempDir dir;
      auto s = CalmarSession(dir, 0.06);
      s->settings.FI_Iind_max = s->settings.Ad_Iind_max = 400;
      s->settings.FI_Iind_step = s->settings.Ad_Iind_step = 25;
      s->settings.IfNoise = noise;
      s->settings.sgm_V = 4;
      s->settings.seed = 99;
      RunFICurve(*s, {.threads = threads});
      RunAdaptationCurve(*s, {.threads = threads});
      const std::string fi = ReadAll(dir.File("v(Iind).dat")), ad = ReadAll(dir.File("adaptation(I).dat"));
      if (threads == 1) {
        fi1 = fi;
        ad1 = ad;
      } else {
        EXPECT_EQ(fi, fi1) << threads;
        EXPECT_EQ(ad, ad1) << threads;
      }
    }
  }
}

TEST(FICurve, NoiseComesFromEachPointsOwnStream) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.1);
  s->settings.FI_Iind_max = 300;
  s->settings.FI_Iind_step = 100;
  const FICurve quiet = RunFICurve(*s);
  s->settings.IfNoise = true;
  s->settings.sgm_V = 3;
  s->settings.seed = 5;
  const FICurve a = RunFICurve(*s, {.threads = 2});
  const FICurve again = RunFICurve(*s, {.threads = 1});
  s->settings.seed = 6;
  const FICurve other = RunFICurve(*s, {.threads = 2});
  int differs = 0, otherDiffers = 0;
  for (size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].Freq, again.points[i].Freq);
    differs += a.points[i].Freq != quiet.points[i].Freq;
    otherDiffers += a.points[i].Freq != other.points[i].Freq;
  }
  EXPECT_GT(differs, 0);
  EXPECT_GT(otherDiffers, 0);
  // The noise leaves the session's uu alone: the trials ran on the workers.
  EXPECT_EQ(s->run.uu, 0);
}

// A sweep reads the session once: the prepared start shares the session's
// inputs (1.7 MB of samples, never copied) and the session keeps its own
// state, while every point starts from rest.
TEST(CurrentSweeps, TheStartIsPreparedOnceWithoutCopyingTheInputsOrTouchingTheSession) {
  TempDir dir;
  auto s = CalmarSession(dir, 0.02);
  s->NV.V = 0.0123;  // the state a previous run left
  const NeuronProperties before = s->NP;
  const TrialStart start = PrepareTrialStart(*s);
  EXPECT_EQ(start.inputs.get(), s->SharedInputs().get());
  EXPECT_EQ(s->NV.V, 0.0123);
  EXPECT_EQ(s->NP.gL, before.gL);
  EXPECT_NEAR(start.run.NV.V, start.model.NP.Vrest, 1e-6);
  EXPECT_EQ(start.run.iStep, 0);
  EXPECT_EQ(start.protocol.NSteps, s->run.NSteps);
}

TEST(CurrentSweeps, TwoSweepsAtOnceOnSeparateSessionsDoNotDisturbEachOther) {
  TempDir dirA, dirB;
  auto a = CalmarSession(dirA, 0.08), b = CalmarSession(dirB, 0.05);
  a->settings.FI_Iind_max = 400;
  a->settings.FI_Iind_step = 50;
  b->settings.FI_Iind_max = 300;
  b->settings.FI_Iind_step = 30;
  b->settings.IfNoise = true;
  b->settings.seed = 3;
  RunFICurve(*a, {.threads = 1});
  RunFICurve(*b, {.threads = 1});
  const std::string aloneA = ReadAll(dirA.File("v(Iind).dat")), aloneB = ReadAll(dirB.File("v(Iind).dat"));
  std::thread ta([&] { RunFICurve(*a, {.threads = 2}); });
  std::thread tb([&] { RunFICurve(*b, {.threads = 2}); });
  ta.join();
  tb.join();
  EXPECT_EQ(ReadAll(dirA.File("v(Iind).dat")), aloneA);
  EXPECT_EQ(ReadAll(dirB.File("v(Iind).dat")), aloneB);
  EXPECT_NE(aloneA, aloneB);
}

}  // namespace
}  // namespace hhlab
