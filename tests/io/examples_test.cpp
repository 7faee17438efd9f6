// The parameter files in examples/: each loads without errors through the
// reader, and the runs they describe do what their comments say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "core/error.h"
#include "engine/object/factory.h"
#include "io/defaults.h"
#include "io/load_sequence.h"
#include "io/samples.h"
#include "support/stimulus.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;

fs::path ExamplesDir() { return fs::path(HHLAB_SOURCE_DIR) / "examples"; }

// An example opened after start-up, as the program opens it.
Session LoadExample(const fs::path& file) {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  s.workDir = file.parent_path().string();
  s.ParamFileName = file.filename().string();
  LoadParameterFile(s);
  return s;
}

TEST(Examples, EveryFileLoadsWithItsSamples) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(ExamplesDir())) {
    if (entry.path().extension() != ".id") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    try {
      Session s = LoadExample(entry.path());
      EXPECT_FALSE(s.logs.ParamsMemo.empty()) << name;
      for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
        s.inputs().samples.Smpl = k;
        LoadSampleParameters(s);
        const std::string& sample = s.inputs().samples.SmplFile[k];
        EXPECT_FALSE(sample.empty()) << name << ": sample " << k << " names no file";
        if (sample != kNoFile) {
          ReadSample(s);
        } else {
          ClearSample(s);
        }
      }
      EXPECT_TRUE(s.logs.SimplexMemo.empty()) << name;  // no format complaints
      EXPECT_EQ(CheckRunnable(s.NP), "") << name;
    } catch (const Error& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
  EXPECT_GE(files, 9);
}

TEST(Examples, SampleCopiesAreThoseOfTheDataSet) {
  for (const char* name : {"gNa-40.d", "gNa-20.d"}) {
    const std::string copy = test::ReadAll((ExamplesDir() / name).string());
    EXPECT_FALSE(copy.empty());
    EXPECT_EQ(copy, test::ReadAll((fs::path(HHLAB_SOURCE_DIR) / "data" / "Torvan" / name).string())) << name;
  }
}

struct Trace {
  std::vector<double> t, V, PSC;
  int spikes = 0;  // upward crossings of 0 mV
};

// Runs the example's first sample on the object engine with its step
// stimulus; none when this build has no neuron of the example's family.
std::optional<Trace> RunExample(const char* example) {
  Session s = LoadExample(ExamplesDir() / example);
  s.inputs().samples.Smpl = 1;
  LoadSampleParameters(s);
  std::unique_ptr<TNeuron> nrn;
  try {
    nrn = CreateNrn(s.NP, s);
  } catch (const Error&) {
    return std::nullopt;
  }
  s.run.t = 0;
  s.run.iStep = 0;
  nrn->Init();
  Trace trace;
  for (int i = 1; i <= s.run.NSteps; ++i) {
    s.run.iStep = i;
    s.run.t = i * s.run.dt;
    const double before = nrn->S.V;
    nrn->Step(0, 0, 0, 0, 0, test::InjectedCurrentAt(s, s.run.t), test::ClampCommandAt(s, s.run.t));
    if (before < 0 && nrn->S.V >= 0) ++trace.spikes;
    trace.t.push_back(s.run.t);
    trace.V.push_back(nrn->S.V);
    trace.PSC.push_back(nrn->S.PSC);
  }
  return trace;
}

TEST(Examples, SpikingExamplesFire) {
  struct Case {
    const char* file;
    int minSpikes;
  };
  // Every family fires at least once; those the comments call repetitive, more.
  const Case cases[] = {{"calmar_spikes.id", 5}, {"migliore_spikes.id", 3}, {"chow_spikes.id", 3},
                        {"lyle_spikes.id", 2},   {"destexhe_spikes.id", 1}, {"cummins_spikes.id", 1}};
  int ran = 0;
  for (const Case& c : cases) {
    const auto trace = RunExample(c.file);
    if (!trace) continue;  // this build has no neuron of the family yet
    ++ran;
    EXPECT_GE(trace->spikes, c.minSpikes) << c.file;
    for (double V : trace->V) ASSERT_TRUE(std::isfinite(V)) << c.file;
  }
  EXPECT_GE(ran, 1);
}

TEST(Examples, PassiveMembraneChargesWithItsTimeConstant) {
  const auto trace = RunExample("passive_charging.id");
  ASSERT_TRUE(trace);
  // 20 pA into 2.73e-5 cm^2 with gL = Cm/tau_m: 15.38 mV at steady state;
  // the step lasts 100 ms (4.8 tau_m) from 10 ms, then 40 ms of relaxation.
  const double Vrest = trace->V.front();
  const double dV = 20 / (2.73e-5 * 1e9) / (0.001 / 0.021);  // V
  const double tau = 0.021;
  auto at = [&](size_t step) { return trace->V.at(step - 1) - Vrest; };
  EXPECT_NEAR(at(600), dV * (1 - std::exp(-0.02 / tau)), 1e-4);  // 30 ms
  EXPECT_NEAR(at(2200), dV * (1 - std::exp(-0.1 / tau)), 1e-4);  // 110 ms
  const double tEnd = trace->t.back();                          // 0.15 s is 2999 whole steps
  EXPECT_NEAR(at(trace->V.size()), dV * (1 - std::exp(-0.1 / tau)) * std::exp(-(tEnd - 0.11) / tau), 1e-4);
}

TEST(Examples, VoltageClampShowsInwardThenOutwardCurrent) {
  const auto trace = RunExample("calmar_voltage_clamp.id");
  ASSERT_TRUE(trace);
  // PSC is minus the ionic current times the area: positive while Na flows
  // in, negative while K flows out.
  double early = 0, late = 0, before = 0;
  for (size_t i = 0; i < trace->t.size(); ++i) {
    const double t = trace->t[i];
    if (t < 0.002) before = std::max(before, std::fabs(trace->PSC[i]));
    if (t > 0.002 && t < 0.004) early = std::max(early, trace->PSC[i]);
    if (t > 0.011 && t < 0.012) late = trace->PSC[i];
  }
  EXPECT_GT(early, 10000);  // pA: tens of nA of Na current first
  EXPECT_LT(late, -10000);  // then the K current
  // At the holding potential only the small offset between the preset's
  // Vrest and the rest the neuron finds with VL fixed.
  EXPECT_LT(before, 0.01 * std::fabs(late));
}

}  // namespace
}  // namespace hhlab
