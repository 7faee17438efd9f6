// The per-step test of a neuron's state and the procedural engine's runs,
// which stop at the first step that leaves the numbers as the object engine's
// run driver does.
#include "core/finite_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/procedural/prepare_run.h"
#include "support/procedural_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

TEST(FiniteState, EveryTestedVariableCountsAndSizeDoesNot) {
  const NeuronState rest{};
  EXPECT_TRUE(IsFiniteState(rest));
  NeuronState huge = rest;
  huge.V = huge.PSC = huge.mm = 1.7e308;  // finite, however absurd: their sum would overflow
  EXPECT_TRUE(IsFiniteState(huge));
  for (const StateVariable& v : kTestedStateVariables)
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
      NeuronState S = rest;
      S.*v.value = bad;
      EXPECT_FALSE(IsFiniteState(S)) << v.name;
      const std::string m = NonFiniteStateError(S, 12, 6e-4).message();
      EXPECT_NE(m.find(std::string(v.name) + " = "), std::string::npos) << m;
    }
  // The derived values and the detector's registers are not tested: a run
  // stops for the variables it integrates only.
  for (double NeuronState::*untested :
       {&NeuronState::gSum, &NeuronState::Vold, &NeuronState::Isum, &NeuronState::Iden, &NeuronState::Isom,
        &NeuronState::Iden_old, &NeuronState::Isom_old, &NeuronState::dVdt, &NeuronState::d2Vdt2,
        &NeuronState::VT, &NeuronState::tSpike}) {
    NeuronState S = rest;
    S.*untested = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(IsFiniteState(S));
  }
  NeuronState two = rest;
  two.V = std::numeric_limits<double>::quiet_NaN();
  two.hh = -std::numeric_limits<double>::infinity();
  const Error e = NonFiniteStateError(two, 12, 6e-4);
  EXPECT_EQ(e.kind(), ErrorKind::Numeric);
  EXPECT_NE(e.message().find("at step 12 (t = 0.600 ms): V = NaN, hh = -inf"), std::string::npos) << e.message();
}

TEST(FiniteState, ProceduralRunStopsAtTheFirstStepThatLeavesTheNumbers) {
  auto s = test::PreparedSession("Calmar");
  EXPECT_NO_THROW(test::RunProcedural(*s, 100));  // a sound model runs on
  s->NP.gK = 1e308;
  s->NP.gNa = 1e308;
  try {
    test::RunProcedural(*s, 100);
    FAIL() << "the run went on";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Numeric);
    EXPECT_NE(e.message().find("at step " + std::to_string(s->run.iStep) + " "), std::string::npos) << e.message();
  }
  EXPECT_LT(s->run.iStep, 200);
}

}  // namespace
}  // namespace hhlab
