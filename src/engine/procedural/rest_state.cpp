#include "engine/procedural/rest_state.h"

#include "core/family.h"
#include "engine/kinetics/rest_solver.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/steady_state.h"

namespace hhlab {

void IonicCurrentSum(const RunContext& c, double& Iion, double& gSum) {
  const Family family = c.dispatch.family;
  if (family == Family::Passive || family == Family::Unknown || c.NP.LIF_model == 1) {
    Iion = 0;
    gSum = 0;
    return;
  }
  Iion = -ActiveCurrents(c);
  ConductanceSum(c);
  gSum = c.run.NV.gSum;
}

void FindRestState(NeuronProperties& NP, const RunContext& c) {
  SolveRestState(
      NP, c.protocol.dt, c.run.NV.V, [&c](double& Iion, double& gSum) { IonicCurrentSum(c, Iion, gSum); },
      [&c] {
        SetOtherGatesToSteadyState(c);
        SetGatesToSteadyState(c);
      });
}

void InitGatesAndRest(NeuronProperties& P, const RunContext& c) {
  P.FoverRT = P.Faraday / P.Rgas / P.Temp / 1000.0;
  if (P.ThrModel == 1) P.IfBlockNa = 1;  // the threshold model has no Na current
  SetOtherGatesToSteadyState(c);
  SetGatesToSteadyState(c);
  FindRestState(P, c);
}

}  // namespace hhlab
