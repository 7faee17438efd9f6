// Currents every active family has in the procedural engine: Ca-activated K,
// H, AHP, the burst current and the persistent Na. None has a block flag.
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

double ComputeIKCa(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  // Ca binding first, then the voltage dependence, on the same variable.
  Relax(S.nKCa, s.run.dt, KCaCalcium(S.Ca));
  Relax(S.nKCa, s.run.dt, KepecsKCaRatesAt(S.V * 1000.0));
  const double I = S.nKCa * P.gKCa * (S.V - P.VK);
  s.proc.IKCa = I;
  return I;
}

double ComputeIH(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  Relax(S.mH, s.run.dt, LyleHRatesAt(S.V * 1000.0, P.FoverRT));
  const double I = S.mH * P.gH * (S.V - P.VH);
  s.proc.IH = I;
  return I;
}

double ComputeIAHP(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const GateRates r = AHPRates(S.V * 1000.0);
  // Forward Euler, not the exponential update: it overshoots when 1000 dt > tau.
  S.wAHP += (1000.0 * s.run.dt / r.tau) * (r.inf - S.wAHP);
  const double I = S.wAHP * P.gAHP * (S.V - P.VK);
  s.proc.IAHP = I;
  return I;
}

double ComputeIBst(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  if (s.run.tau1 == 0) s.run.tau1 = 100;
  // Driven only in the step where a spike was registered.
  const double target = S.phase == kPhaseSpike ? s.run.tau1 : 0.0;
  Relax(S.mBst, s.run.dt, target, kBstTau);
  const double I = P.gBst * (S.mBst / (1 + S.mBst)) * (S.V - P.VK);
  s.proc.IBst = I;
  return I;
}

double ComputeINaP(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  S.mNaP = NaPInf(S.V * 1000.0);
  const double I = P.gNaP * S.mNaP * S.mNaP * S.mNaP * (S.V - P.VNa);
  s.proc.INaP = I;
  return I;
}

}  // namespace hhlab
