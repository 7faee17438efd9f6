#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

TEST(PassiveNeuron, InitDerivesLeakFromRest) {
  auto s = test::PresetSession("Passive");
  auto nrn = test::RestingNeuron(*s);
  EXPECT_DOUBLE_EQ(nrn->P.VL, nrn->P.Vrest);  // no active current at rest
  EXPECT_DOUBLE_EQ(nrn->P.gL, nrn->P.Cm / nrn->P.tau_m);
}

TEST(PassiveNeuron, RelaxesWithTheMembraneTimeConstant) {
  auto s = test::PresetSession("Passive");
  s->SetDt(1e-6);
  auto nrn = test::RestingNeuron(*s);
  const double tau = nrn->P.tau_m, Vrest = nrn->P.Vrest;
  const double I = 0.002;                  // mA/cm^2
  const double dVinf = I / nrn->P.gL;      // V
  const int n = static_cast<int>(std::lround(tau / s->dt()));
  test::StepNeuron(*s, *nrn, n, I);
  // After one time constant the response has covered 1 - 1/e of its way.
  EXPECT_NEAR((nrn->S.V - Vrest) / dVinf, 1 - std::exp(-1.0), 1e-4);
}

}  // namespace
}  // namespace hhlab
