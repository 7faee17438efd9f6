#include "engine/procedural/silent_channels.h"

#include <cmath>

#include "core/family.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

namespace {

// With no Ca current the shell relaxes to Ca_rest and stays there exactly:
// Ca_rest - tau_Ca (+-0) / (2 F dCa) 1e6 = Ca_rest for a positive Ca_rest and
// finite nonzero tau_Ca, F, dCa. The Ca-activated K then sees a finite Ca
// binding (2000 Ca^2 finite) and the high-threshold Ca a finite Nernst
// reversal.
bool ShellStaysAtRest(const NeuronProperties& P) {
  const auto finiteNonzero = [](double x) { return std::isfinite(x) && x != 0; };
  return std::isfinite(P.Ca_rest) && P.Ca_rest > 0 && P.Ca_rest <= 1e100 && finiteNonzero(P.tau_Ca) &&
         finiteNonzero(P.Faraday) && finiteNonzero(P.dCa) && std::isfinite(NernstCa(P, P.Ca_rest));
}

bool Usable(double sum) { return std::isfinite(sum) && sum != 0; }

}  // namespace

SilentChannels SilentAtRest(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  switch (c.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe:
    case Family::Migliore:
    case Family::Chow: break;
    default: return {};
  }
  if (P.LIF_model == 1 || !std::isfinite(c.protocol.dt)) return {};
  const bool finiteVK = std::isfinite(P.VK);
  SilentChannels s;
  s.KM = P.gKM == 0 && std::isfinite(P.VKM);
  s.KA = P.gKA == 0 && finiteVK;
  s.KD = P.gKD == 0 && finiteVK;
  s.calcium = P.gCaH == 0 && P.gCaT == 0 && P.gKCa == 0 && finiteVK && ShellStaysAtRest(P);
  s.H = P.gH == 0 && std::isfinite(P.VH) && std::isfinite(P.FoverRT);
  s.AHP = P.gAHP == 0 && finiteVK;
  s.Bst = P.gBst == 0 && finiteVK && std::isfinite(c.protocol.tau1);
  s.NaP = P.gNaP == 0 && std::isfinite(P.VNa);
  return s;
}

bool ActiveCurrentsWithout(const RunContext& c, const SilentChannels& silent, double& Iion, double& gSum) {
  if (!(std::abs(c.run.NV.V) <= 1e6)) return false;
  ProceduralState& p = c.run.proc;
  // The order of ActiveCurrents; each routine reads only its own gates, V
  // and (for the Ca group) the shell.
  ComputeINaR(c);
  ComputeINA(c);
  ComputeIK(c);
  if (silent.KM) p.IKM = 0; else ComputeIKM(c);
  if (silent.KA) p.IKA = 0; else ComputeIKA(c);
  if (silent.KD) p.IKD = 0; else ComputeIKD(c);
  if (silent.calcium) {
    p.ICaH = p.ICaT = p.IKCa = 0;
  } else {
    ComputeICaH(c);
    ComputeICaT(c);
    CalciumStep(c);
    ComputeIKCa(c);
  }
  if (silent.H) p.IH = 0; else ComputeIH(c);
  if (silent.AHP) p.IAHP = 0; else ComputeIAHP(c);
  if (silent.Bst) p.IBst = 0; else ComputeIBst(c);
  if (silent.NaP) p.INaP = 0; else ComputeINaP(c);
  const double sum = CurrentDensitySum(p);
  // The silent gates keep the finite values of an earlier step, so that
  // their terms are +-0 here as they are in the full sum (a non-finite one
  // would make the sum NaN and send the step to the full computation).
  ConductanceSum(c);
  if (!Usable(sum) || !Usable(c.run.NV.gSum)) return false;
  Iion = -sum;
  gSum = c.run.NV.gSum;
  return true;
}

}  // namespace hhlab
