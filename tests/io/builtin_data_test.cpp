// The built-in data set: where it is found, and that its computed curves are
// what a model with the same (squid-axon) kinetics gives under each sample's
// protocol, row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "io/builtin_samples.h"
#include "io/data_dir.h"
#include "io/defaults.h"
#include "io/load_sequence.h"
#include "io/samples.h"
#include "support/sessions.h"
#include "support/stimulus.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, RulesInOrder) {
  test::TempDir dir;
  const fs::path root = dir.path();
  fs::create_directories(root / "env" / "Torvan");
  fs::create_directories(root / "bare");
  fs::create_directories(root / "install" / "bin" / "data" / "Torvan");
  fs::create_directories(root / "tree" / "app" / "cli");
  fs::create_directories(root / "tree" / "app" / "data" / "Torvan");
  const std::string src = (root / "src" / "data").string();
  const std::string r = root.generic_string();

  // The variable names the data folder, or the data set's folder itself.
  EXPECT_EQ(ChooseDataDir((root / "env").string(), "", src), r + "/env/Torvan/");
  EXPECT_EQ(ChooseDataDir((root / "bare").string(), "", src), r + "/bare/");
  // Next to the executable, then one level up.
  EXPECT_EQ(ChooseDataDir(std::nullopt, (root / "install" / "bin").string(), src),
            r + "/install/bin/data/Torvan/");
  EXPECT_EQ(ChooseDataDir(std::nullopt, (root / "tree" / "app" / "cli").string(), src),
            r + "/tree/app/data/Torvan/");
  EXPECT_EQ(ChooseDataDir(std::string(), (root / "tree" / "app" / "cli").string(), src),
            r + "/tree/app/data/Torvan/");  // an empty variable counts as unset
  // Else the source tree's.
  EXPECT_EQ(ChooseDataDir(std::nullopt, (root / "bare").string(), src), r + "/src/data/Torvan/");
  EXPECT_EQ(ChooseDataDir(std::nullopt, "", src), r + "/src/data/Torvan/");
}

TEST(DataDir, ThisBuildFindsTheShippedDataSet) {
  const std::string dir = FindDataDir();
  EXPECT_TRUE(fs::is_directory(dir)) << dir;
  EXPECT_EQ(dir.find('\\'), std::string::npos);
  for (const auto& table : {BuiltinNaSamples(), BuiltinKSamples()})
    for (const BuiltinSample& b : table) EXPECT_TRUE(fs::is_regular_file(dir + std::string(b.file))) << b.file;
}

// Runs the built-in configuration's sample (already loaded into s) on a
// squid-axon neuron and returns the largest difference between the sample
// and the conductance read-out, relative to the sample's peak.
double WorstRelativeMismatch(Session& s) {
  auto nrn = test::RestingNeuron(s);
  double worst = 0, peak = 0;
  for (int i = 1; i <= s.run.NSteps; ++i) {
    s.run.iStep = i;
    s.run.t = i * s.run.dt;
    nrn->Step(0, 0, 0, 0, 0, 0, test::ClampCommandAt(s, s.run.t));
    const NeuronState& S = nrn->S;
    const double Vmod = S.PSC / (s.NP.Square * 1e9) / (S.Vold - s.run.Vrev_g);
    const double sample = s.inputs().samples.at(i, s.inputs().samples.Smpl);
    worst = std::max(worst, std::fabs(sample - Vmod));
    peak = std::max(peak, std::fabs(sample));
  }
  EXPECT_GT(peak, 1) << "mS/cm^2: the protocol opens the channels";
  return worst / peak;
}

TEST(BuiltinData, ModelWithTheSameKineticsReproducesEverySample) {
  // Sodium: the slow Na slot given the Hodgkin-Huxley fast Na kinetics.
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  NeuronProperties& P = s.NP;
  P.gNaR = 120;
  P.Tr_NaR = -60;
  P.a1NaR = 0.1, P.a2NaR = 25, P.a3NaR = 10, P.a4NaR = 1;
  P.b1NaR = 4, P.b2NaR = 0, P.b3NaR = 18, P.b4NaR = 0;
  P.c1NaR = 0.07, P.c2NaR = 0, P.c3NaR = 20, P.c4NaR = 0;
  P.d1NaR = 1, P.d2NaR = 30, P.d3NaR = 10, P.d4NaR = -1;
  for (const BuiltinSample& b : BuiltinNaSamples()) {
    s.inputs().samples.Smpl = b.k;
    LoadSampleParameters(s);
    ReadSample(s);
    if (b.file == "zero.d") continue;
    EXPECT_LT(WorstRelativeMismatch(s), 1e-8) << b.file;
  }

  // Potassium: the squid delayed rectifier alone, read out against VK.
  Session k;
  SetDefaultParameters(k);
  SetDefaultConfiguration(k);
  k.settings.FitIon = std::string("K");
  k.NP.IfBlockNaR = 1;
  k.NP.IfBlockK = 0;
  k.NP.gK = 36;
  k.NP.a1K = 0.01, k.NP.a2K = 10, k.NP.a3K = 10, k.NP.b1K = 0.125, k.NP.b2K = 0, k.NP.b3K = 80;
  k.run.Vrev_g = k.NP.VK;
  for (const BuiltinSample& b : BuiltinKSamples()) {
    k.inputs().samples.Smpl = b.k;
    LoadSampleParameters(k);
    ReadSample(k);
    if (b.file == "zero.d") continue;
    EXPECT_LT(WorstRelativeMismatch(k), 1e-8) << b.file;
  }
}

TEST(BuiltinData, ZeroSampleIsZeroAndConductancesArePositiveInFiles) {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    ReadSample(s);
    double lowest = 0, highest = -1e9;
    for (int j = 0; j <= s.run.NSteps; ++j) {
      lowest = std::min(lowest, s.inputs().samples.at(j, k));
      highest = std::max(highest, s.inputs().samples.at(j, k));
    }
    EXPECT_LE(highest, 0) << k;  // scy_Smpl = -1: model sign
    if (k == 5) {
      EXPECT_EQ(lowest, 0);
    }
  }
}

}  // namespace
}  // namespace hhlab
