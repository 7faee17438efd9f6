#include "engine/procedural/rest_state.h"

#include <cmath>

#include "core/family.h"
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
  NeuronProperties& P = s.NP;
  double Iion = 0, gSum = 0;
  // Leak parameter that the chosen mode derives from the active conductance.
  auto deriveLeak = [&] {
    if (P.IfSet_gL_or_tau == 2) {
      P.gL = P.Cm / P.tau_m - gSum;
    } else {
      P.tau_m = P.Cm / (gSum + P.gL);
    }
  };
  IonicCurrentSum(s, Iion, gSum);
  deriveLeak();
  if (P.IfSet_VL_or_Vrest == 2) {
    // A vanishing leak carries no current whatever VL is; VL = Vrest keeps it finite.
    P.VL = P.gL != 0 ? P.Vrest - Iion / P.gL : P.Vrest;
    return;
  }
  // Relax Vrest toward the zero of the total current with VL fixed.
  for (int i = 1;; ++i) {
    s.NV.V = P.Vrest;
    SetOtherGatesToSteadyState(s);
    SetGatesToSteadyState(s);
    IonicCurrentSum(s, Iion, gSum);
    P.Vrest += s.run.dt / P.Cm * (Iion - (P.Vrest - P.VL) * P.gL);
    deriveLeak();
    if ((std::abs(s.NV.V - P.Vrest) < 1e-7 && i > 1000) || i == 10000) break;
  }
  s.NV.V = P.Vrest;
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
