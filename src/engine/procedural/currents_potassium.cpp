// K currents of the procedural engine: delayed rectifier, M-type, A-type and
// the slowly inactivating KD.
#include "core/family.h"
#include "engine/kinetics/chow.h"
#include "engine/kinetics/cummins.h"
#include "engine/kinetics/destexhe.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/migliore.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_migliore.h"

namespace hhlab {

// The family picks both the rate functions and the gate exponent. Passive and Unknown leave every
// gate unchanged and store 0.
double ComputeIK(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockK;
  double I = 0;
  switch (c.dispatch.family) {
    case Family::Calmar:
      // Calmar also reads its rates at V minus Vshift.
      Relax(S.nn, dt, CalmarKGate(x - P.Vshift));
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VK);
      break;
    case Family::Destexhe:
      // The Traub rates at u' = V[mV] - Vshift, the shift of the family's Na.
      Relax(S.nn, dt, DestexheKRatesAt(x - P.Vshift));
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VK);
      break;
    case Family::Migliore:
      Relax(S.nn, dt, MigliKRatesAt(x));
      // Migliore and Cummins use a linear nn and reverse at VKdr, while Calmar and Destexhe use
      // nn^4 and VK.
      I = S.nn * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Cummins:
      Relax(S.nn, dt, CumKRatesAt(x));
      I = S.nn * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Chow:
      Relax(S.nn, dt, ChowKRatesAt(x));
      // Chow keeps the fourth power but reverses at VKdr.
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Lyle: {
      const LyleKRates r = LyleKRatesAt(x, P.FoverRT);
      Relax(S.nn, dt, r.n);
      Relax(S.yK, dt, r.y);
      // Lyle multiplies an activation nn by an inactivation yK, both advanced from one set of
      // rates.
      I = S.nn * S.yK * unblocked * P.gK * (S.V - P.VKdr);
      break;
    }
    case Family::Passive:
    case Family::Unknown:
      break;
  }
  // The stored value is written even when it is 0, so a passive run leaves no stale IK behind.
  c.run.proc.IK = I;
  return I;
}

double ComputeIKM(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockKM;
  double I;
  // Every family other than Lyle, including those without an M current of their own, takes the
  // Destexhe KM kinetics.
  if (c.dispatch.family == Family::Lyle) {
    Relax(S.nM, c.protocol.dt, LyleKMRatesAt(x, P.FoverRT));
    I = S.nM * S.nM * unblocked * P.gKM * (S.V - P.VKM);
  } else {
    Relax(S.nM, c.protocol.dt, DestexheKMRatesAt(x));
    // Outside Lyle the gate enters linearly; Lyle squares it at 719.
    I = S.nM * unblocked * P.gKM * (S.V - P.VKM);
  }
  c.run.proc.IKM = I;
  return I;
}

double ComputeIKA(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockKA;
  double I;
  // Families other than Cummins and Lyle fall to the Migliore activation and inactivation with a
  // product nA lA.
  switch (c.dispatch.family) {
    case Family::Cummins: {
      const CumKARates r = CumKARatesAt(x);
      Relax(S.nA, dt, r.n);
      Relax(S.lA, dt, r.l);
      I = S.nA * S.nA * S.nA * S.lA * unblocked * P.gKA * (S.V - P.VK);
      break;
    }
    case Family::Lyle: {
      const LyleKARates r = LyleKARatesAt(x, P.FoverRT);
      Relax(S.nA, dt, r.n);
      Relax(S.lA, dt, r.l);
      const double l = S.lA;
      // Lyle raises activation to the fourth and inactivation to the third power.
      I = IntPower(4, S.nA) * l * l * l * unblocked * P.gKA * (S.V - P.VK);
      break;
    }
    default:
      Relax(S.nA, dt, MigliKAActivation(x));
      Relax(S.lA, dt, MigliKAInactivation(x));
      I = S.nA * S.lA * unblocked * P.gKA * (S.V - P.VK);
      break;
  }
  c.run.proc.IKA = I;
  return I;
}

double ComputeIKD(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  double I;
  // KD has no block factor. Lyle uses (xD yD)^4 reversing at VKD, and every other family uses the
  // Cummins kinetics x^3 y reversing at VK.
  if (c.dispatch.family == Family::Lyle) {
    const LyleKDRates r = LyleKDRatesAt(x, P.FoverRT);
    Relax(S.xD, dt, r.x);
    Relax(S.yD, dt, r.y);
    I = IntPower(4, S.xD * S.yD) * P.gKD * (S.V - P.VKD);
  } else {
    const CumKDRates r = CumKDRatesAt(x);
    Relax(S.xD, dt, r.x);
    Relax(S.yD, dt, r.y);
    I = S.xD * S.xD * S.xD * S.yD * P.gKD * (S.V - P.VK);
  }
  c.run.proc.IKD = I;
  return I;
}

}  // namespace hhlab
