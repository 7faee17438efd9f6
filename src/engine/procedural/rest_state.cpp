#include "engine/procedural/rest_state.h"

#include "core/family.h"
#include "engine/kinetics/rest_solver.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/silent_channels.h"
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

void FindRestState(NeuronProperties& NP, const RunContext& c, bool leaveOutSilentChannels) {
  NeuronState& S = c.run.NV;
  const auto steadyAt = [&c] {
    SetOtherGatesToSteadyState(c);
    SetGatesToSteadyState(c);
  };
  const SilentChannels silent = leaveOutSilentChannels ? SilentAtRest(c) : SilentChannels{};
  if (!silent.Any()) {
    SolveRestState(
        NP, c.protocol.dt, S.V, [&c](double& Iion, double& gSum) { IonicCurrentSum(c, Iion, gSum); }, steadyAt);
    return;
  }
  // The first sum (no steady state before it) and every step the silent
  // channels cannot be left out of compute everything; the state the last
  // step leaves is rebuilt in full at its V afterwards, since charts, files
  // and the threshold model read every gate.
  bool first = true, lastLeftOut = false;
  double lastV = S.V;
  SolveRestState(
      NP, c.protocol.dt, S.V,
      [&](double& Iion, double& gSum) {
        lastV = S.V;
        lastLeftOut = !first && ActiveCurrentsWithout(c, silent, Iion, gSum);
        if (!lastLeftOut) {
          if (!first) steadyAt();
          IonicCurrentSum(c, Iion, gSum);
        }
        first = false;
      },
      [&] {
        // Only the gates that the kept channels read.
        if (!silent.AllOthers()) SetOtherGatesToSteadyState(c);
        if (!silent.slowNa) SetSlowNaGatesToSteadyState(c);
        SetFastGatesToSteadyState(c);
      });
  if (lastLeftOut) {
    const double V = S.V;
    S.V = lastV;
    steadyAt();
    double Iion, gSum;
    IonicCurrentSum(c, Iion, gSum);
    S.V = V;
  }
}

void InitGatesAndRest(NeuronProperties& P, const RunContext& c) {
  P.FoverRT = P.Faraday / P.Rgas / P.Temp / 1000.0;
  if (P.ThrModel == 1) P.IfBlockNa = 1;  // the threshold model has no Na current
  SetOtherGatesToSteadyState(c);
  SetGatesToSteadyState(c);
  FindRestState(P, c);
}

}  // namespace hhlab
