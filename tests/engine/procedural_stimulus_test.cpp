// Stimulus of the procedural engine: step, sine and pulse-train currents,
// current noise, the clamp command and the meander pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/procedural/noisy_current.h"
#include "engine/procedural/stimulus.h"
#include "core/session_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;

// InjectedCurrent at t = i dt for i = 0..n, in pA.
std::vector<double> Sampled(Session& s, int n) {
  std::vector<double> I;
  for (int i = 0; i <= n; ++i) {
    s.run.iStep = i;
    s.run.t = i * s.run.dt;
    I.push_back(InjectedCurrent(s) * s.NP.Square * 1e9);
  }
  return I;
}

TEST(ProceduralStimulus, StepCoversTheWindowWithItsEndInclusive) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-4);
  s->run.Iind = 50;
  s->run.t_IindShift = 0.002;
  s->run.t_Iind = 0.003;
  const auto I = Sampled(*s, 100);
  for (int i = 0; i <= 100; ++i) {
    const double d = i * 1e-4 - 0.002;
    const bool inside = d > 1e-9 && d <= 0.003 + 1e-9;
    EXPECT_NEAR(I[i], inside ? 50 : 0, 1e-9) << i;
  }
  EXPECT_EQ(I[20], 0);  // the first instant of the window itself carries no current
}

// The drawn command is the injected current without its noise: step, sine
// and pulse train alike, sample by sample.
TEST(ProceduralStimulus, CommandCurrentIsTheNoiselessInjectedCurrent) {
  struct Case {
    double Freq_Iind, t_Iind;
  } cases[] = {{0, 0.003}, {200, 0.004}, {100, 0.001}};
  for (const Case& k : cases) {
    auto s = PresetSession("Passive");
    s->SetDt(1e-5);
    s->run.Iind = 70;
    s->run.t_IindShift = 0.002;
    s->run.Freq_Iind = k.Freq_Iind;
    s->run.t_Iind = k.t_Iind;
    const auto I = Sampled(*s, 3000);
    const Protocol p = ProtocolOf(*s);
    int nonzero = 0;
    for (int i = 0; i <= 3000; ++i) {
      ASSERT_NEAR(CommandCurrent(p, i * 1e-5), I[i], 1e-9) << k.Freq_Iind << " " << i;
      nonzero += I[i] != 0;
    }
    EXPECT_GT(nonzero, 50) << k.Freq_Iind;
  }
}

TEST(ProceduralStimulus, PulseTrainGivesElevenPulsesOf3msAt100Hz) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-5);
  s->run.Iind = 80;
  s->run.Freq_Iind = 100;
  s->run.t_Iind = 0.003;
  s->run.t_IindShift = 0.005;
  const auto I = Sampled(*s, 20000);  // 200 ms
  std::vector<double> starts;
  std::vector<int> widths;
  for (size_t i = 1; i < I.size(); ++i) {
    if (I[i] != 0 && I[i - 1] == 0) {
      starts.push_back(i * 1e-5);
      widths.push_back(0);
    }
    if (I[i] != 0) {
      ASSERT_NEAR(I[i], 80, 1e-9);
      ++widths.back();
    }
  }
  ASSERT_EQ(starts.size(), 11u);
  for (size_t k = 0; k < starts.size(); ++k) {
    EXPECT_NEAR(starts[k], 0.005 + 0.01 * k, 1.5e-5) << k;
    EXPECT_NEAR(widths[k], 300, 1) << k;  // 3 ms of 10 us samples
  }
}

TEST(ProceduralStimulus, SineOfAmplitudeIindDuringItsWindow) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-5);
  s->run.Iind = 40;
  s->run.Freq_Iind = 100;
  s->run.t_Iind = 0.01;
  s->run.t_IindShift = 0.002;
  const auto I = Sampled(*s, 2000);
  double peak = 0, trough = 0, sum = 0;
  for (int i = 0; i <= 2000; ++i) {
    const double d = i * 1e-5 - 0.002;
    if (d <= 0 || d > 0.01 + 1e-12) {
      EXPECT_EQ(I[i], 0) << i;
      continue;
    }
    EXPECT_NEAR(I[i], 40 * std::sin(2 * std::numbers::pi * 100 * d), 1e-9);
    peak = std::max(peak, I[i]);
    trough = std::min(trough, I[i]);
    sum += I[i];
  }
  EXPECT_NEAR(peak, 40, 1e-3);
  EXPECT_NEAR(trough, -40, 1e-3);
  EXPECT_NEAR(sum / 1000, 0, 1e-2);  // one whole period
}

TEST(ProceduralStimulus, CurrentNoiseHasTheSetSpreadAndOnlyInsideTheWindow) {
  auto s = PresetSession("Passive");
  s->Seed(7);
  s->settings.noise = NoiseKind::Current;
  s->run.Iind = 100;
  s->run.NoiseToSignal = 0.2;
  s->run.t_Iind = 1;
  s->run.t_IindShift = 0.01;
  for (double tauNoise : {0.0, 0.004}) {
    s->run.tau_Noise = tauNoise;
    const auto I = Sampled(*s, 20000);
    double m = 0, m2 = 0;
    int n = 0;
    for (int i = 0; i <= 20000; ++i) {
      if (i * s->run.dt <= 0.01) {
        EXPECT_EQ(I[i], 0);
        continue;
      }
      m += I[i], m2 += I[i] * I[i], ++n;
    }
    m /= n;
    const double sd = std::sqrt(m2 / n - m * m);
    // Each call draws a fresh value from 0: white noise of 0.2 Iind, or one
    // Ornstein-Uhlenbeck increment sqrt(2 dt / tau) 0.2 Iind.
    const double expected = tauNoise == 0 ? 20 : std::sqrt(2 * s->run.dt / tauNoise) * 20;
    EXPECT_NEAR(m, 100, 4 * expected / std::sqrt(n)) << tauNoise;
    EXPECT_NEAR(sd, expected, 0.03 * expected) << tauNoise;
  }
}

TEST(ProceduralStimulus, NoisyCurrentIsAnOrnsteinUhlenbeckProcess) {
  auto s = PresetSession("Passive");
  s->Seed(11);
  s->SetDt(1e-4);
  s->run.NoiseToSignal = 0.5;
  s->run.tau_Noise = 0.005;
  double x = 3, m = 0, m2 = 0, lag = 0, prev = 3;
  const int n = 400000;
  for (int i = 0; i < n; ++i) {
    NoisyCurrent(*s, x, 3, 2);
    m += x, m2 += x * x, lag += (x - 3) * (prev - 3);
    prev = x;
  }
  m /= n;
  const double var = m2 / n - m * m;
  // Stationary: mean 3, spread NoiseToSignal scale = 1, one-step correlation 1 - dt/tau.
  EXPECT_NEAR(m, 3, 0.05);
  EXPECT_NEAR(std::sqrt(var), 1, 0.05);
  EXPECT_NEAR(lag / n / var, 1 - 1e-4 / 0.005, 0.01);
}

TEST(ProceduralStimulus, ClampCommandByWindowTrainAndRecordedSample) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-4);
  RunGlobals& run = s->run;
  run.Vh = -0.02;
  run.t_IindShift = 0.01;
  run.t_Iind = 0.02;
  const double Vrest = s->NP.Vrest;
  EXPECT_EQ(ClampCommand(*s, 0.0099), Vrest);
  EXPECT_EQ(ClampCommand(*s, 0.01), -0.02);  // ends included
  EXPECT_EQ(ClampCommand(*s, 0.03), -0.02);
  EXPECT_EQ(ClampCommand(*s, 0.0301), Vrest);

  // A train counts its pulses from time 0, not from t_IindShift.
  run.Freq_Iind = 100;
  run.t_Iind = 0.002;
  EXPECT_EQ(ClampCommand(*s, 0.001), -0.02);
  EXPECT_EQ(ClampCommand(*s, 0.0105), -0.02);
  EXPECT_EQ(ClampCommand(*s, 0.005), Vrest);
  EXPECT_EQ(ClampCommand(*s, 0.1005), -0.02);  // pulse 10, the last
  EXPECT_EQ(ClampCommand(*s, 0.1105), Vrest);

  // "Vh=Vexp": the recorded voltage (mV) of the row of the time, the row kept
  // inside the sample.
  s->settings.VhEqVexp = true;
  s->inputs().samples.Smpl = 3;
  s->inputs().samples.at(0, 3) = -70;
  s->inputs().samples.at(250, 3) = -55;
  s->inputs().samples.at(10000, 3) = -45;
  EXPECT_DOUBLE_EQ(ClampCommand(*s, 0.02505), -0.055);
  EXPECT_DOUBLE_EQ(ClampCommand(*s, 5.0), -0.045);
  EXPECT_DOUBLE_EQ(ClampCommand(*s, -1.0), -0.07);
  EXPECT_DOUBLE_EQ(ClampCommand(*s, std::nan("")), -0.07);
  s->inputs().samples.Smpl = 21;  // no such sample: hold at rest
  EXPECT_EQ(ClampCommand(*s, 0.02505), Vrest);
}

TEST(ProceduralStimulus, MeanderPulsesAlternateEveryPeriodAndStopBelowVmin) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-4);
  s->settings.reset = ResetKind::Meanders;
  s->settings.du_ResetField = -15;  // uA/cm^2
  s->settings.VminField = -70;      // mV
  s->run.FC_freq = 50;              // period 20 ms = 200 steps; reversal 1 ms = 10 steps later
  const double A = 0.015;           // mA/cm^2
  s->NV.V = s->NV.Vold = -0.06;
  auto at = [&](int i) {
    s->run.iStep = i;
    MeanderPulse(*s);
    return s->run.du_Reset;
  };
  EXPECT_EQ(at(10), 0);  // nothing during the first period
  EXPECT_EQ(at(199), 0);
  EXPECT_EQ(at(200), A);
  EXPECT_EQ(at(205), A);
  EXPECT_EQ(at(210), -A);
  EXPECT_EQ(at(300), -A);
  s->NV.V = -0.071;  // below Vmin while the pulse opposes A
  EXPECT_EQ(at(301), 0);
  EXPECT_EQ(at(400), A);
  EXPECT_EQ(at(401), A);  // below Vmin but the pulse is A itself

  // Apexes cut: a rise through WidthLevel (-20 mV) scales the pulse by the
  // fraction of the step below the level; above it the pulse stops.
  s->settings.reset = ResetKind::MeandersExceptApexes;
  s->NV.Vold = -0.03;
  s->NV.V = -0.01;
  EXPECT_DOUBLE_EQ(at(600), A * 0.5);
  s->NV.Vold = -0.015;
  s->NV.V = -0.01;
  EXPECT_EQ(at(800), 0);

  // Other reset modes and a period below one step leave du_Reset alone.
  s->run.du_Reset = 0.123;
  s->settings.reset = ResetKind::CurrentPulse;
  EXPECT_EQ(at(1000), 0.123);
  s->settings.reset = ResetKind::Meanders;
  s->run.FC_freq = 1e5;
  EXPECT_EQ(at(1000), 0.123);
}

}  // namespace
}  // namespace hhlab
