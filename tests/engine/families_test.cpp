// Every conductance-based family in both geometries: a finite resting state,
// one second without input and one second under a depolarising current
// without NaN, repetitive firing where the family fires, convergence in dt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;
using test::RestingNeuron;
using test::StepNeuron;

constexpr int kOneSecond = 20000;  // steps of dt = 0.05 ms

bool AllFinite(const NeuronState& s) {
  for (double v : {s.V, s.VatE, s.gSum, s.Ca, s.Isum, s.PSC, s.dVdt, s.d2Vdt2, s.mmR, s.hhR, s.mm, s.nn,
                   s.hh, s.ii, s.yK, s.nM, s.nA, s.lA, s.mH, s.mCaH, s.hCaH, s.kCaH, s.nKCa, s.wAHP,
                   s.mCaT, s.hCaT, s.xD, s.yD})
    if (!std::isfinite(v)) return false;
  return true;
}

struct FamilyCase {
  const char* family;
  const char* order;
};

std::string CaseName(const testing::TestParamInfo<FamilyCase>& info) {
  std::string name = std::string(info.param.family) + "_" + info.param.order;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class EveryFamily : public testing::TestWithParam<FamilyCase> {};

TEST_P(EveryFamily, RestsAndStaysFiniteForOneSecondWithAndWithoutInput) {
  const FamilyCase c = GetParam();
  for (double Iinj : {0.0, 0.005}) {
    SCOPED_TRACE(Iinj);
    auto s = PresetSession(c.family, c.order);
    auto nrn = RestingNeuron(*s);
    ASSERT_TRUE(AllFinite(nrn->S));
    ASSERT_TRUE(std::isfinite(nrn->P.gL) && std::isfinite(nrn->P.VL) && std::isfinite(nrn->P.tau_m));
    const double Vrest = nrn->P.Vrest;
    EXPECT_DOUBLE_EQ(nrn->S.V, Vrest);
    EXPECT_GT(Vrest, -0.1);
    EXPECT_LT(Vrest, -0.04);
    for (int i = 0; i < kOneSecond; i += 1000) {
      StepNeuron(*s, *nrn, 1000, Iinj);
      ASSERT_TRUE(AllFinite(nrn->S)) << "t = " << s->t();
      // Without input the resting state is an equilibrium of the step.
      if (Iinj == 0) {
        ASSERT_NEAR(nrn->S.V, Vrest, 1e-6) << "t = " << s->t();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily,
                         testing::Values(FamilyCase{"Calmar", "1-point"}, FamilyCase{"Calmar", "2-points"},
                                         FamilyCase{"Destexhe", "1-point"}, FamilyCase{"Destexhe", "2-points"},
                                         FamilyCase{"Migliore", "1-point"}, FamilyCase{"Migliore", "2-points"},
                                         FamilyCase{"Cummins", "1-point"}, FamilyCase{"Cummins", "2-points"},
                                         FamilyCase{"Chow", "1-point"}, FamilyCase{"Chow", "2-points"},
                                         FamilyCase{"Lyle", "1-point"}, FamilyCase{"Lyle", "2-points"},
                                         FamilyCase{"Passive", "1-point"}, FamilyCase{"Passive", "2-points"}),
                         CaseName);

// Currents (mA/cm^2) inside each family's range of repetitive firing. The
// presets' ranges are narrow for Lyle and wide for Chow; above them the
// families fall into depolarisation block.
struct FiringCase {
  const char* family;
  const char* order;
  double Iinj;
  size_t minSpikes, maxSpikes;  // in one second
};

TEST(FamilyFiring, ActiveFamiliesFireRepetitivelyUnderTheirCurrent) {
  const FiringCase cases[] = {
      {"Calmar", "1-point", 0.02, 60, 120},   {"Calmar", "2-points", 0.02, 50, 100},
      {"Migliore", "1-point", 0.002, 30, 70}, {"Migliore", "2-points", 0.002, 30, 70},
      {"Cummins", "1-point", 0.01, 25, 60},   {"Cummins", "2-points", 0.01, 15, 50},
      {"Chow", "1-point", 0.005, 90, 200},    {"Chow", "2-points", 0.005, 110, 230},
      {"Lyle", "1-point", 0.002, 10, 30},     {"Lyle", "2-points", 0.002, 8, 30},
  };
  for (const FiringCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.order);
    auto s = PresetSession(c.family, c.order);
    auto nrn = RestingNeuron(*s);
    const auto spikes = StepNeuron(*s, *nrn, kOneSecond, c.Iinj);
    EXPECT_GE(spikes.size(), c.minSpikes);
    EXPECT_LE(spikes.size(), c.maxSpikes);
    // Repetitive: spikes continue into the last quarter of the second.
    ASSERT_FALSE(spikes.empty());
    EXPECT_GT(spikes.back(), 0.75);
  }
}

TEST(FamilyFiring, DestexheFiresOnceThenHoldsADepolarisedPlateau) {
  // Its delayed rectifier is not shifted with the Na kinetics: it opens only
  // above about +15 mV, so after the first spike nothing repolarises the
  // membrane and the family rests depolarised (a depolarisation block).
  for (const char* order : {"1-point", "2-points"}) {
    SCOPED_TRACE(order);
    auto s = PresetSession("Destexhe", order);
    auto nrn = RestingNeuron(*s);
    EXPECT_EQ(StepNeuron(*s, *nrn, kOneSecond, 0.005).size(), 1u);
    EXPECT_GT(nrn->S.V, -0.035);
    EXPECT_LT(nrn->S.V, -0.015);
  }
}

// The fourth spike time at dt, dt/2, dt/4: the differences shrink with dt.
TEST(FamilyFiring, SpikeTimesConvergeWhenDtIsHalved) {
  const FiringCase cases[] = {
      {"Migliore", "1-point", 0.002, 0, 0}, {"Cummins", "1-point", 0.01, 0, 0},
      {"Chow", "1-point", 0.005, 0, 0},     {"Lyle", "1-point", 0.002, 0, 0},
      {"Lyle", "2-points", 0.002, 0, 0},
  };
  for (const FiringCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.order);
    auto firstSpikes = [&](double dt) {
      auto s = PresetSession(c.family, c.order);
      s->SetDt(dt);
      auto nrn = RestingNeuron(*s);
      auto spikes = StepNeuron(*s, *nrn, static_cast<int>(std::lround(0.2 / dt)), c.Iinj);
      spikes.resize(std::min<size_t>(spikes.size(), 4));
      return spikes;
    };
    const auto a = firstSpikes(4e-5), b = firstSpikes(2e-5), d = firstSpikes(1e-5);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    ASSERT_EQ(d.size(), 4u);
    const double dAB = std::abs(a[3] - b[3]), dBD = std::abs(b[3] - d[3]);
    EXPECT_LT(dBD, dAB);
    EXPECT_LT(dBD, 1e-3);
  }
}

}  // namespace
}  // namespace hhlab
