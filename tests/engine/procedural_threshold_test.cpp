// Spike threshold of the procedural engine: the threshold function, the
// threshold table file, the threshold model with its spike template, the
// integrate-and-fire step and the ensemble sensitivities.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/error.h"
#include "engine/procedural/dispatch.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "engine/procedural/threshold.h"
#include "engine/procedural/threshold_model.h"
#include "support/comma_locale.h"
#include "support/procedural_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;
using test::RunProcedural;

// A working directory of its own for each test.
class ThresholdFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("hhlab_thr_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<Session> Lyle() {
    auto s = PresetSession("Lyle");
    s->workDir = dir_.string();
    ResolveDispatch(*s);
    return s;
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  // Rows i = 0..n-1: threshold 10 + 0.5 dVdt mV at dVdt = 10 i V/s; column 4
  // grows up to row `last` and falls after it.
  static std::string LinearRows(int n, int last) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      const int c4 = i <= last ? i : 2 * last - i;
      const double dVdt = 10.0 * i;
      text += "0 " + std::to_string(1 + i) + " 0 " + std::to_string(c4) + " " + std::to_string(10 + 0.5 * dVdt) +
              " " + std::to_string(dVdt) + "\n";
    }
    return text;
  }

  std::filesystem::path dir_;
};

TEST_F(ThresholdFiles, TableInterpolatesUpToTheRowOfLargestColumnFour) {
  auto s = Lyle();
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(12, 8));  // usable rows up to dV/dt = 80 V/s
  LoadThresholdTable(*s);
  const double step = 80.0 / (200 * 200);
  EXPECT_DOUBLE_EQ(s->inputs().thr.ThrTableStep, step);
  for (int k = 0; k <= 200; ++k) {
    const double x = k * k * step;
    // Linear up to the row before the last; the last interval takes the last row.
    const double expected = x <= 70 ? 10 + 0.5 * x : 50;
    EXPECT_NEAR(s->inputs().thr.ThrTable[k], expected, 1e-9) << k;
  }
  // Interpolation in the squared abscissa reproduces the linear law in between.
  for (double dVdt : {0.0, 0.3, 7.7, 33.3, 69.9}) EXPECT_NEAR(VThOfdVdt(*s, dVdt), (10 + 0.5 * dVdt) / 1000, 1e-9);
  EXPECT_DOUBLE_EQ(VThOfdVdt(*s, 500), 0.05);
  EXPECT_DOUBLE_EQ(VThOfdVdt(*s, -3), 0.01);
}

TEST_F(ThresholdFiles, EachEntryTakesTheFirstRowAboveItsSlopeEvenWhenTheSlopesFallBack) {
  // dV/dt 10, 40, 20, 60, 80 V/s at thresholds 1..5 mV: past 40 V/s the row
  // at 20 V/s is skipped, and the entry interpolates from it toward 60 V/s.
  auto s = Lyle();
  Write("set_VTh(dVdt)_Lyle.dat",
        "0 1 0 1 1 10\n0 1 0 2 2 40\n0 1 0 3 3 20\n0 1 0 4 4 60\n0 1 0 5 5 80\n");
  LoadThresholdTable(*s);
  const double step = 80.0 / (200 * 200);
  ASSERT_DOUBLE_EQ(s->inputs().thr.ThrTableStep, step);
  for (int k = 0; k <= 200; ++k) {
    const double x = k * k * step;
    const double expected = x < 10 ? 1 : x < 40 ? 1 + (x - 10) / 30 : x < 60 ? 3 + (x - 20) / 40 : 5;
    EXPECT_NEAR(s->inputs().thr.ThrTable[k], expected, 1e-12) << k;
  }
}

TEST_F(ThresholdFiles, MalformedAndRejectedLinesAreSkipped) {
  auto clean = Lyle();
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(12, 8));
  LoadThresholdTable(*clean);

  auto s = Lyle();
  std::string text = "header line\n\n1 2 3\n";
  const std::string rows = LinearRows(12, 8);
  size_t cut = rows.find('\n', rows.size() / 2);
  text += rows.substr(0, cut + 1);
  text += "1 -5 0 99 77 88\n";      // column 2 <= 0: rejected, even with the largest column 4
  text += "1 2 3 4 5 six\n";        // not six numbers
  text += "1 2 3 4 5 nan\n";        // not a finite number
  text += "1 2 3 4 5 6x\n";         // trailing garbage in a field
  text += rows.substr(cut + 1);
  Write("set_VTh(dVdt)_Lyle.dat", text);
  LoadThresholdTable(*s);
  EXPECT_EQ(s->inputs().thr.ThrTable, clean->inputs().thr.ThrTable);
  EXPECT_EQ(s->inputs().thr.ThrTableStep, clean->inputs().thr.ThrTableStep);
}

TEST_F(ThresholdFiles, TheTableReadsTheSameUnderACommaLocale) {
  // The GUI runs in the user's locale; the file keeps its "." decimals.
  auto plain = Lyle();
  Write("set_VTh(dVdt)_Lyle.dat", "0 1 0 0 10.25 0\n0 2 0 1 12.75 5.5\n0 3 0 2 15.5 11.25\n");
  LoadThresholdTable(*plain);
  ASSERT_GT(plain->inputs().thr.ThrTableStep, 0);
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma installed (scripts/test creates de_DE.UTF-8)";
  auto s = Lyle();
  LoadThresholdTable(*s);
  EXPECT_EQ(s->inputs().thr.ThrTableStep, plain->inputs().thr.ThrTableStep);
  EXPECT_EQ(s->inputs().thr.ThrTable, plain->inputs().thr.ThrTable);
}

TEST_F(ThresholdFiles, ReadsAtMost2000KeptRows) {
  auto s = Lyle();
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(2500, 2500));  // column 4 grows to the end
  LoadThresholdTable(*s);
  // Row 2000 (dV/dt = 19990 V/s) is the last one read and so the last usable.
  EXPECT_DOUBLE_EQ(s->inputs().thr.ThrTableStep, 19990.0 / (200 * 200));
  EXPECT_DOUBLE_EQ(s->inputs().thr.ThrTable[200], 10 + 0.5 * 19990);
}

TEST_F(ThresholdFiles, MissingOrUnusableFileLeavesTheTableAsItWas) {
  auto s = Lyle();
  s->inputs().thr.ThrTable.fill(12);
  s->inputs().thr.ThrTableStep = 0.5;
  const auto before = s->inputs().thr;
  LoadThresholdTable(*s);  // no file
  Write("set_VTh(dVdt)_Lyle.dat", "1 0 1 1 1 1\n1 -1 1 5 1 1\n");  // keeps no row
  LoadThresholdTable(*s);
  Write("set_VTh(dVdt)_Lyle.dat", "1 1 1 1 20 0\n");  // no positive dV/dt range
  LoadThresholdTable(*s);
  EXPECT_EQ(s->inputs().thr.ThrTable, before.ThrTable);
  EXPECT_EQ(s->inputs().thr.ThrTableStep, before.ThrTableStep);
}

TEST_F(ThresholdFiles, ChowReadsItsOwnFileAndAnUnreadableOneIsAnIOError) {
  auto s = PresetSession("Chow");
  s->workDir = dir_.string();
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(12, 8));
  LoadThresholdTable(*s);
  EXPECT_EQ(s->inputs().thr.ThrTableStep, 0);
  Write("set_VTh(dVdt)_Chow.dat", LinearRows(12, 8));
  LoadThresholdTable(*s);
  EXPECT_GT(s->inputs().thr.ThrTableStep, 0);

  std::filesystem::remove(dir_ / "set_VTh(dVdt)_Chow.dat");
  std::filesystem::create_directory(dir_ / "set_VTh(dVdt)_Chow.dat");
  try {
    LoadThresholdTable(*s);
    FAIL() << "a directory in place of the table was read";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::IO);
  }
}

TEST(ProceduralThreshold, ThresholdValueByOption) {
  auto s = PresetSession("Calmar");
  ResolveDispatch(*s);
  const double generic1 = (7.52 + std::exp(1.96531)) / 1000;  // at 1 V/s, about 14.657 mV
  EXPECT_NEAR(generic1, 0.014657, 1e-6);
  EXPECT_DOUBLE_EQ(ThresholdValue(*s, 0, 0.003, 0), 0.1);  // not rising: no threshold
  EXPECT_DOUBLE_EQ(ThresholdValue(*s, 0, 0.003, -5), 0.1);
  EXPECT_NEAR(ThresholdValue(*s, 0, 0.003, 1), 0.003 + generic1, 1e-15);
  EXPECT_NEAR(ThresholdValue(*s, 0, 0, 1e-7), (7.52 + std::exp(0.457625 * std::log(1e-5) + 1.96531)) / 1000,
              1e-15);  // dV/dt floored at 1e-5
  s->NP.FixThr = 0.02;
  EXPECT_DOUBLE_EQ(ThresholdValue(*s, 0, 0.003, 50), 0.02);
  s->settings.FixThreshold = true;
  s->settings.FixThresholdValue = 14;
  EXPECT_DOUBLE_EQ(ThresholdValue(*s, 0, 0.003, 50), 0.017);

  // Chow and Lyle use the generic law until a table exists.
  for (const char* family : {"Chow", "Lyle"}) {
    auto c = PresetSession(family);
    ResolveDispatch(*c);
    EXPECT_NEAR(ThresholdValue(*c, 0, 0.001, 1), 0.001 + generic1, 1e-15) << family;
    c->inputs().thr.ThrTable.fill(25);
    c->inputs().thr.ThrTableStep = 0.01;
    EXPECT_DOUBLE_EQ(ThresholdValue(*c, 0, 0.001, 1), 0.026) << family;
  }
}

TEST(ProceduralThresholdModel, SpikesAndPlaysItsTemplate) {
  auto s = PresetSession("Calmar");
  s->NP.ThrModel = 1;
  PrepareRun(*s);
  const NeuronProperties& P = s->NP;
  EXPECT_EQ(P.IfBlockNa, 1);
  s->run.uu = 0.03;
  std::vector<double> spikes;
  int templateSteps = 0, wAHPJumps = 0;
  double lastW = s->proc.ThrState.wAHP;
  for (int i = 0; i < 4000; ++i) {
    RunProcedural(*s, 1);
    const double since = s->run.t - s->NV.tSpike;
    if (s->NV.phase == kPhaseSpike) spikes.push_back(s->run.t);
    if (since > 0 && since <= P.dT_AP) {
      ++templateSteps;
      ASSERT_EQ(s->NV.V, -0.04);
      ASSERT_EQ(s->NV.dVdt, 0);
      ASSERT_EQ(s->NV.VT, 0.1);  // the detector cannot fire inside the template
      ASSERT_EQ(s->proc.ThrState.nn, P.n_AP);
      if (s->proc.ThrState.wAHP != lastW) ++wAHPJumps;
    }
    lastW = s->proc.ThrState.wAHP;
  }
  ASSERT_GE(spikes.size(), 3u);
  // Each spike holds the template for dT_AP and bumps wAHP once.
  const int perSpike = static_cast<int>(std::floor(P.dT_AP / s->run.dt + 1e-9));
  EXPECT_NEAR(templateSteps, static_cast<int>(spikes.size()) * perSpike, perSpike);
  EXPECT_NEAR(wAHPJumps, static_cast<double>(spikes.size()), 1);
  for (size_t k = 1; k < spikes.size(); ++k) EXPECT_GT(spikes[k] - spikes[k - 1], P.dT_AP);
}

TEST(ProceduralLIF, ResetsAndHoldsForTheRefractoryTime) {
  auto s = PresetSession("Passive");
  s->NP.LIF_model = 1;
  s->NP.tau_abs = 0.002;
  s->NP.Vreset = -0.07;
  s->NP.FixThr = 0.015;
  PrepareRun(*s);
  s->run.uu = 0.002;
  std::vector<double> resets;
  for (int i = 0; i < 4000; ++i) {
    const double before = s->NV.V;
    RunProcedural(*s, 1);
    if (s->NV.tSpike == s->run.t) {
      EXPECT_GT(before, s->NP.Vrest + 0.015 - 1e-12);
      resets.push_back(s->run.t);
    }
    const double since = s->run.t - s->NV.tSpike;
    if (!resets.empty() && since <= s->NP.tau_abs) {
      ASSERT_EQ(s->NV.V, -0.07);
      ASSERT_EQ(s->NV.dVdt, 0);
    }
  }
  ASSERT_GE(resets.size(), 3u);
  // Regular firing: charge from Vreset to Vrest + 15 mV through the leak, plus tau_abs.
  const NeuronProperties& P = s->NP;
  const double Vinf = P.VL + 0.002 / P.gL;
  const double tau = P.Cm / P.gL;
  const double period = P.tau_abs + tau * std::log((Vinf - (-0.07)) / (Vinf - (P.Vrest + 0.015)));
  EXPECT_NEAR(resets.back() - resets[resets.size() - 2], period, 3 * s->run.dt + 0.01 * period);
}

TEST(ProceduralSensitivity, RelaxesToItsFixedPointAndResetsAtASpike) {
  auto s = PresetSession("Passive");
  s->SetDt(1e-5);
  const double b = 0.2, c = 0.1, d = 0.5, e = 0.05, f = 0.3;
  double x = 0, y = 0;
  for (int i = 0; i < 20000; ++i) {
    s->run.iStep = i;
    SensitivityStep(*s, 0, x, y, b, c, d, e, f);
  }
  const double r = -(d * (c + b) + e);
  EXPECT_NEAR(y, b * b * d * f / r, 1e-9);
  EXPECT_NEAR(x, d * b * f / r, 1e-9);
  SensitivityStep(*s, 2, x, y, b, c, d, e, f);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  double p = 1;
  SensitivityDecay(*s, p, 2, 3, 4);
  EXPECT_DOUBLE_EQ(p, 1 - 1e-5 / s->NP.Cm * 24);
}

}  // namespace
}  // namespace hhlab
