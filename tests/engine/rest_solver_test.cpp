// The resting-state relaxation (VL fixed) ends at a floating-point fixed point
// as soon as a step repeats exactly; what it leaves must be what running
// every step leaves: the record and the whole neuron state, bit for bit, in
// both engines, from far from rest and from a resting state found before.
#include <gtest/gtest.h>

#include <string>

#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/kinetics/rest_solver.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/rest_state.h"
#include "engine/procedural/steady_state.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

struct Solved {
  NeuronProperties P;
  NeuronState S;
  int steps = 0;  // relaxation steps (calls of the ionic sum after the first)
};

// The procedural engine's solve from the prepared session with Vrest moved to `Vrest`.
Solved SolveProcedural(const Session& s, double Vrest, bool stopAtFixedPoint) {
  Solved out{s.NP, s.NV, -1};
  out.P.Vrest = Vrest;
  const Protocol p = ProtocolOf(s);
  NeuronRun r = RunOf(s);
  r.NV.V = Vrest;
  const RunContext c(out.P, s.dispatch, p, s.inputs(), r);
  SetOtherGatesToSteadyState(c);
  SetGatesToSteadyState(c);
  SolveRestState(
      out.P, p.dt, r.NV.V,
      [&](double& Iion, double& gSum) {
        ++out.steps;
        IonicCurrentSum(c, Iion, gSum);
      },
      [&c] {
        SetOtherGatesToSteadyState(c);
        SetGatesToSteadyState(c);
      },
      stopAtFixedPoint);
  out.S = r.NV;
  return out;
}

// The object neuron's solve, its record and state first set as Init leaves
// them and then Vrest moved to `Vrest`.
Solved SolveObject(Session& s, double Vrest, bool stopAtFixedPoint) {
  auto nrn = test::RestingNeuron(s);
  auto& n = dynamic_cast<TCondBasedNrn&>(*nrn);
  Solved out{{}, {}, -1};
  n.P.Vrest = Vrest;
  n.S.V = Vrest;
  n.InitCa();
  n.AllSteady();
  SolveRestState(
      n.P, s.dt(), n.S.V,
      [&](double& Iion, double& gSum) {
        ++out.steps;
        n.IonicCurrents(Iion, gSum);
      },
      [&n] {
        n.InitCa();
        n.AllSteady();
      },
      stopAtFixedPoint);
  out.P = n.P;
  out.S = n.S;
  return out;
}

void ExpectSame(const Solved& a, const Solved& b) {
  EXPECT_EQ(a.P, b.P);
  EXPECT_EQ(a.S, b.S);
}

struct RestCase {
  const char* family;
  const char* order;
};

TEST(RestSolver, StoppingAtTheFixedPointLeavesWhatEveryStepLeaves) {
  const RestCase cases[] = {
      {"Calmar", "1-point"}, {"Calmar", "2-points"}, {"Chow", "1-point"},     {"Cummins", "1-point"},
      {"Destexhe", "1-point"}, {"Migliore", "1-point"}, {"Migliore", "2-points"}, {"Lyle", "1-point"},
      {"Lyle", "2-points"},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.order);
    auto s = test::PresetSession(c.family, c.order);
    s->NP.IfSet_VL_or_Vrest = 1;  // VL fixed: Vrest relaxes
    const double farFromRest = s->NP.Vrest + 0.005;
    PrepareRun(*s);
    const double prepared = s->NP.Vrest;
    for (double start : {farFromRest, prepared}) {
      SCOPED_TRACE(start);
      ExpectSame(SolveProcedural(*s, start, true), SolveProcedural(*s, start, false));
      ExpectSame(SolveObject(*s, start, true), SolveObject(*s, start, false));
    }
  }
}

TEST(RestSolver, CalmarStartedFromItsPreparedRestStopsAfterOneStep) {
  // The object neuron of a run starts from the record the procedural
  // preparation relaxed: in the squid-axon model it is already a fixed point.
  auto s = test::PresetSession("Calmar");
  PrepareRun(*s);
  const Solved object = SolveObject(*s, s->NP.Vrest, true);
  EXPECT_EQ(object.steps, 1);
  EXPECT_EQ(object.P.Vrest, s->NP.Vrest);
  EXPECT_GT(SolveObject(*s, s->NP.Vrest, false).steps, 1000);
}

}  // namespace
}  // namespace hhlab
