#include "engine/procedural/rest_state.h"

#include "core/family.h"
#include "engine/object/rest_solver.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/steady_state.h"

namespace hhlab {

void IonicCurrentSum(Session& s, double& Iion, double& gSum) {
  const Family family = s.proc.dispatch.family;
  if (family == Family::Passive || family == Family::Unknown || s.NP.LIF_model == 1) {
    Iion = 0;
    gSum = 0;
    return;
  }
  Iion = -ActiveCurrents(s);
  ConductanceSum(s);
  gSum = s.NV.gSum;
}

void FindRestState(Session& s) {
  SolveRestState(
      s.NP, s.run.dt, s.NV.V, [&s](double& Iion, double& gSum) { IonicCurrentSum(s, Iion, gSum); },
      [&s] {
        SetOtherGatesToSteadyState(s);
        SetGatesToSteadyState(s);
      });
}

void InitGatesAndRest(Session& s) {
  NeuronProperties& P = s.NP;
  P.FoverRT = P.Faraday / P.Rgas / P.Temp / 1000.0;
  if (P.ThrModel == 1) P.IfBlockNa = 1;  // the threshold model has no Na current
  SetOtherGatesToSteadyState(s);
  SetGatesToSteadyState(s);
  FindRestState(s);
}

}  // namespace hhlab
