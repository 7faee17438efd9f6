// The dynamic threshold: the threshold function's cases, the table files
// (well-formed, malformed, empty, missing, oversized) and when they are read,
// and the threshold neuron's stereotyped spike and detection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/family.h"
#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "engine/object/threshold_o.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;
using test::PresetSession;
using test::RestingNeuron;

// ---- Threshold function -----------------------------------------------------

struct ThresholdCase {
  const char* family;
  double FixThr, ThrShift;  // V
  double dVdt;              // V/s
  double expected;          // V above Vrest
};

TEST(ThresholdFunction, CasesWithoutATable) {
  const ThresholdCase cases[] = {
      // Not rising: no threshold within reach.
      {"Lyle", 0.015, 0, 0, 0.1},
      {"Calmar", 0, 0, 9.9e-9, 0.1},
      {"Passive", 0.015, 0.002, -3, 0.1},
      // A fixed threshold wins over the family as soon as V rises.
      {"Lyle", 0.015, 0.002, 1e-8, 0.015},
      {"Calmar", 0.015, 0, 200, 0.015},
      {"Chow", 0.015, 0, 1, 0.015},
      // Families without a table: 10 mV plus the shift.
      {"Calmar", 0, 0.002, 1, 0.012},
      {"Migliore", 0, 0, 1, 0.01},
      {"Passive", 0, -0.003, 50, 0.007},
      // A table family whose table is not loaded: the shift alone.
      {"Lyle", 0, 0.003, 1, 0.003},
      {"Chow", 0, 0, 1, 0.0},
  };
  const ThresholdTables thr;
  for (const ThresholdCase& c : cases) {
    NeuronProperties P;
    P.HH_type = c.family;
    P.FixThr = c.FixThr;
    P.ThrShift = c.ThrShift;
    EXPECT_DOUBLE_EQ(ThreshOfState(thr, FamilyOf(c.family), P, c.dVdt, 1.0), c.expected)
        << c.family << " FixThr " << c.FixThr << " ThrShift " << c.ThrShift << " dVdt " << c.dVdt;
  }
}

// ---- Table files ------------------------------------------------------------

// A session whose working directory is a fresh temporary folder.
class TableFiles : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("hhlab_thr_") + info->name() + "_" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    s_.workDir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Rows r = 1..n of a well-formed file: column 2 (time, ms) 5 + r, column 4
  // rising so the last row is the last usable one, threshold (column 5) linear
  // in dV/dt (column 6): Y = 10 + 0.1 X mV with X = 10 (r - 1) + 0.5 V/s.
  static std::string LinearRows(int n, const char* eol = "\n") {
    std::ostringstream out;
    for (int r = 1; r <= n; ++r) {
      const double X = 10.0 * (r - 1) + 0.5;
      out << r << " " << 5 + r << " 0 " << r << " " << 10 + 0.1 * X << " " << X << eol;
    }
    return out.str();
  }

  Session s_;
  fs::path dir_;
};

TEST_F(TableFiles, LinearTableReproducesTheLineInside) {
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(101));
  ASSERT_TRUE(LoadVThTable(s_, 1));
  const ThresholdTables& thr = s_.inputs().thr;
  EXPECT_EQ(thr.VThLoaded[1], 1);
  EXPECT_EQ(thr.VThLoaded[2], 0);
  EXPECT_EQ(thr.NVTh, 200);
  EXPECT_DOUBLE_EQ(thr.VThStep[1], 1000.5 / 40000);
  EXPECT_DOUBLE_EQ(thr.VThTmin[1], 0.006);
  // Inside the rows the threshold follows the line, between table nodes too.
  for (double dVdt : {3.0, 47.3, 400.0, 911.0}) {
    EXPECT_NEAR(VThOf(thr, Family::Lyle, dVdt, 1.0), (10 + 0.1 * dVdt) / 1000, 1e-12) << dVdt;
  }
  // Beyond the last row: the last row's threshold.
  EXPECT_DOUBLE_EQ(VThOf(thr, Family::Lyle, 1e6, 1.0), (10 + 0.1 * 1000.5) / 1000);
  // Too soon after a spike: 50 mV.
  EXPECT_DOUBLE_EQ(VThOf(thr, Family::Lyle, 47.3, 0.0059), 0.05);
  // The other table is not touched.
  EXPECT_DOUBLE_EQ(VThOf(thr, Family::Chow, 47.3, 1.0), 0.0);
}

TEST_F(TableFiles, MalformedLinesAreSkippedAndReported) {
  // The same rows as a clean file, among lines that do not hold six numbers
  // and rows that column 2 marks as unused; CR LF line ends.
  std::string text = "# threshold table\r\n\r\n";
  std::istringstream rows(LinearRows(101, "\r\n"));
  std::string line;
  int i = 0;
  while (std::getline(rows, line)) {
    text += line + "\n";
    switch (++i % 7) {
      case 1: text += "1 2 3 4 5\r\n"; break;
      case 2: text += "1 2 3 4 5 6 7\r\n"; break;
      case 3: text += "a b c d e f\r\n"; break;
      case 4: text += "1 2 3 4 nan 6\r\n"; break;
      case 5: text += "1 2 3 4 5 1e999\r\n"; break;
      case 6: text += "1 -2 3 1e9 5 6\r\n"; break;  // column 2 <= 0: dropped, its column 4 ignored
      default: text += "1,5 2 3 4 5 6\r\n"; break;
    }
  }
  Write("set_VTh(dVdt)_Lyle.dat", text);
  ASSERT_TRUE(LoadVThTable(s_, 1));
  ASSERT_EQ(s_.logs.Messages.size(), 1u);
  EXPECT_NE(s_.logs.Messages[0].find(":1: "), std::string::npos) << s_.logs.Messages[0];
  EXPECT_NE(s_.logs.Messages[0].find("six numbers"), std::string::npos);

  Session clean;
  clean.workDir = s_.workDir;
  Write("set_VTh(dVdt)_Chow.dat", LinearRows(101));
  ASSERT_TRUE(LoadVThTable(clean, 2));
  EXPECT_EQ(s_.inputs().thr.VThTable[1], clean.inputs().thr.VThTable[2]);
  EXPECT_EQ(s_.inputs().thr.VThStep[1], clean.inputs().thr.VThStep[2]);
  EXPECT_EQ(s_.inputs().thr.VThTmin[1], clean.inputs().thr.VThTmin[2]);
}

TEST_F(TableFiles, FilesThatKeepNoRowLeaveTheTableUnloaded) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"only text", "threshold table\nnothing here\n"},
      {"every column 2 <= 0", "1 0 3 4 5 6\n1 -1 3 4 5 6\n"},
      {"dV/dt of the last row <= 0", "1 2 3 4 5 6\n1 2 3 5 5 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.workDir = s_.workDir;
    Write("set_VTh(dVdt)_Chow.dat", c.text);
    EXPECT_FALSE(LoadVThTable(s, 2));
    EXPECT_EQ(s.inputs().thr.VThLoaded[2], 0);
    EXPECT_EQ(s.inputs().thr.VThStep[2], 0);
    EXPECT_FALSE(s.logs.Messages.empty());
    NeuronProperties P;
    P.HH_type = "Chow";
    P.ThrShift = 0.004;
    EXPECT_DOUBLE_EQ(ThreshOfState(s.inputs().thr, Family::Chow, P, 2.0, 1.0), 0.004);
  }
}

TEST_F(TableFiles, MissingFileIsQuietAndLeavesTheTableUnloaded) {
  EXPECT_FALSE(LoadVThTable(s_, 1));
  EXPECT_EQ(s_.inputs().thr.VThLoaded[1], 0);
  EXPECT_TRUE(s_.logs.Messages.empty());
}

TEST_F(TableFiles, AtMostTwoThousandKeptRowsAreRead) {
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(2500));
  ASSERT_TRUE(LoadVThTable(s_, 1));
  // Column 4 keeps rising to row 2500, but row 2000 is the last one read.
  const double X2000 = 10.0 * 1999 + 0.5;
  EXPECT_DOUBLE_EQ(s_.inputs().thr.VThStep[1], X2000 / 40000);
  EXPECT_DOUBLE_EQ(VThOf(s_.inputs().thr, Family::Lyle, 1e9, 1.0), (10 + 0.1 * X2000) / 1000);
}

TEST_F(TableFiles, SingleRowGivesAConstantThreshold) {
  Write("set_VTh(dVdt)_Lyle.dat", "1 2 3 4 17.5 30\n");
  ASSERT_TRUE(LoadVThTable(s_, 1));
  for (double dVdt : {0.0, 1.0, 29.0, 30.0, 1e4}) EXPECT_DOUBLE_EQ(VThOf(s_.inputs().thr, Family::Lyle, dVdt, 1.0), 0.0175);
}

TEST_F(TableFiles, TableIsReadWhenANeuronStartsNeverDuringItsSteps) {
  s_.NP.HH_type = "Lyle";
  s_.NP.HH_order = "1-point";
  s_.NP.ThrModel = 1;
  SetNrnPars(s_.NP);
  s_.SetDt(5e-5);
  // No file when the run starts: the table stays unloaded for the whole run,
  // even when the file appears meanwhile.
  auto nrn = RestingNeuron(s_);
  EXPECT_EQ(s_.inputs().thr.VThLoaded[1], 0);
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(101));
  test::StepNeuron(s_, *nrn, 200, 0.002);
  EXPECT_EQ(s_.inputs().thr.VThLoaded[1], 0);
  // The next run finds it.
  auto next = RestingNeuron(s_);
  EXPECT_EQ(s_.inputs().thr.VThLoaded[1], 1);
  // Once loaded, a table is kept: a later broken file does not replace it.
  Write("set_VTh(dVdt)_Lyle.dat", "");
  auto third = RestingNeuron(s_);
  EXPECT_EQ(s_.inputs().thr.VThLoaded[1], 1);
  EXPECT_DOUBLE_EQ(s_.inputs().thr.VThStep[1], 1000.5 / 40000);
  // The LIF neuron loads its family's table the same way.
  Session lif;
  lif.workDir = s_.workDir;
  lif.NP = s_.NP;
  lif.NP.ThrModel = 0;
  lif.NP.LIF_model = 1;
  lif.SetDt(5e-5);
  Write("set_VTh(dVdt)_Lyle.dat", LinearRows(101));
  auto lifNrn = RestingNeuron(lif);
  EXPECT_EQ(lif.inputs().thr.VThLoaded[1], 1);
}

// ---- Threshold neuron --------------------------------------------------------

// A Lyle threshold neuron with a fixed threshold 10 mV above rest, driven to fire.
std::unique_ptr<Session> FiringThresholdSession() {
  auto s = PresetSession("Lyle");
  s->NP.ThrModel = 1;
  SetNrnPars(s->NP);  // Vreset = -40 mV with the threshold model
  s->NP.FixThr = 0.01;
  return s;
}

constexpr double kDrive = 0.002;  // mA/cm^2

TEST(ThresholdNeuron, PlaysItsTemplateForTheSpikeDurationAndKicksTheSlowGatesOnce) {
  auto s = FiringThresholdSession();
  auto nrn = RestingNeuron(*s);
  const NeuronProperties& P = nrn->P;
  ASSERT_EQ(P.IfBlockNa, 1);
  ASSERT_EQ(P.Vreset, -0.04);
  ASSERT_EQ(P.dT_AP, 0.0015);

  int spikes = 0;
  while (spikes < 3 && s->run.iStep < 20000) {
    test::StepNeuron(*s, *nrn, 1, kDrive);
    if (nrn->S.phase != kPhaseSpike) continue;
    ++spikes;
    SCOPED_TRACE("spike " + std::to_string(spikes));
    const double tSpike = nrn->S.tSpike;
    EXPECT_EQ(tSpike, s->t());
    EXPECT_GT(nrn->S.V, P.Vrest + 0.01);  // crossed the fixed threshold
    const double w0 = nrn->S.wAHP, m0 = nrn->S.nM, y0 = nrn->S.yD;
    int templateSteps = 0;
    for (;;) {
      test::StepNeuron(*s, *nrn, 1, kDrive);
      if (s->t() - tSpike > P.dT_AP) break;
      ++templateSteps;
      EXPECT_EQ(nrn->S.V, P.Vreset);
      EXPECT_EQ(nrn->S.VatE, P.Vrest);
      EXPECT_EQ(nrn->S.dVdt, 0.0);
      EXPECT_EQ(nrn->S.d2Vdt2, 0.0);
      EXPECT_EQ(nrn->S.VT, 0.1);  // not rising: no threshold
      EXPECT_NE(nrn->S.phase, kPhaseSpike);
      EXPECT_EQ(nrn->S.nn, P.n_AP);
      EXPECT_EQ(nrn->S.yK, P.yK_AP);
      EXPECT_EQ(nrn->S.nA, P.nA_AP);
      EXPECT_EQ(nrn->S.lA, P.lA_AP);
      EXPECT_EQ(nrn->S.mH, P.mH_AP);
      EXPECT_EQ(nrn->S.xD, P.xD_AP);
      // The AHP, KM and KD kick: in the first template step only.
      EXPECT_DOUBLE_EQ(nrn->S.wAHP, w0 + (1 - w0) * 0.0177);
      EXPECT_DOUBLE_EQ(nrn->S.nM, m0 + (1 - m0) * 0.175);
      EXPECT_DOUBLE_EQ(nrn->S.yD, 0.7 * y0);
    }
    EXPECT_GE(templateSteps, 29);  // 1.5 ms of 0.05 ms steps
    EXPECT_LE(templateSteps, 30);
    EXPECT_NE(nrn->S.V, P.Vreset);  // integrating again
  }
  EXPECT_EQ(spikes, 3);
}

TEST(ThresholdNeuron, FiresRepetitivelyAndMeasuresTheInterval) {
  auto s = FiringThresholdSession();
  auto nrn = RestingNeuron(*s);
  std::vector<double> spikes;
  for (int i = 0; i < 20000; ++i) {
    test::StepNeuron(*s, *nrn, 1, kDrive);
    ASSERT_TRUE(std::isfinite(nrn->S.V));
    if (nrn->S.phase == kPhaseSpike) {
      if (!spikes.empty()) {
        EXPECT_DOUBLE_EQ(s->meas.ISI, s->t() - spikes.back());
      }
      spikes.push_back(s->t());
    }
  }
  EXPECT_GE(spikes.size(), 10u);
  EXPECT_GT(spikes.back(), 0.75);
  // Adaptation (AHP, KM): the intervals lengthen.
  EXPECT_GT(spikes[4] - spikes[3], spikes[1] - spikes[0]);
  // Without drive it stays at rest.
  auto quiet = FiringThresholdSession();
  auto rest = RestingNeuron(*quiet);
  test::StepNeuron(*quiet, *rest, 20000, 0);
  EXPECT_NEAR(rest->S.V, rest->P.Vrest, 1e-6);
  EXPECT_NE(rest->S.phase, kPhaseSpike);
}

TEST(ThresholdNeuron, EveryFamilyStaysFiniteForOneSecond) {
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"}) {
    for (const char* order : {"1-point", "2-points"}) {
      SCOPED_TRACE(std::string(family) + " " + order);
      auto s = PresetSession(family, order);
      s->NP.ThrModel = 1;
      SetNrnPars(s->NP);
      s->NP.FixThr = 0.01;
      auto nrn = RestingNeuron(*s);
      EXPECT_EQ(nrn->P.IfBlockNa, 1);
      test::StepNeuron(*s, *nrn, 20000, 0.005);
      EXPECT_TRUE(std::isfinite(nrn->S.V) && std::isfinite(nrn->S.VT) && std::isfinite(nrn->S.Ca));
    }
  }
}

}  // namespace
}  // namespace hhlab
