// Currents every active family has in the procedural engine: Ca-activated K,
// H, AHP, the burst current and the persistent Na. None has a block flag.
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

double ComputeIKCa(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  // Ca binding first, then the voltage dependence, on the same variable.
  Relax(S.nKCa, c.protocol.dt, KCaCalcium(S.Ca));
  Relax(S.nKCa, c.protocol.dt, KepecsKCaRatesAt(S.V * 1000.0));
  const double I = S.nKCa * P.gKCa * (S.V - P.VK);
  c.run.proc.IKCa = I;
  return I;
}

double ComputeIH(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  Relax(S.mH, c.protocol.dt, LyleHRatesAt(S.V * 1000.0, P.FoverRT));
  const double I = S.mH * P.gH * (S.V - P.VH);
  c.run.proc.IH = I;
  return I;
}

double ComputeIAHP(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const GateRates r = AHPRates(S.V * 1000.0);
  // Forward Euler, not the exponential update: it overshoots when 1000 dt > tau.
  S.wAHP += (1000.0 * c.protocol.dt / r.tau) * (r.inf - S.wAHP);
  const double I = S.wAHP * P.gAHP * (S.V - P.VK);
  c.run.proc.IAHP = I;
  return I;
}

double ComputeIBst(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  // Driven only in the step where a spike was registered.
  const double target = S.phase == kPhaseSpike ? c.protocol.tau1 : 0.0;
  Relax(S.mBst, c.protocol.dt, target, kBstTau);
  const double I = P.gBst * (S.mBst / (1 + S.mBst)) * (S.V - P.VK);
  c.run.proc.IBst = I;
  return I;
}

double ComputeINaP(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  S.mNaP = NaPInf(S.V * 1000.0);
  const double I = P.gNaP * S.mNaP * S.mNaP * S.mNaP * (S.V - P.VNa);
  c.run.proc.INaP = I;
  return I;
}

}  // namespace hhlab
