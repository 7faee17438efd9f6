// K currents of the procedural engine: delayed rectifier, M-type, A-type and
// the slowly inactivating KD.
#include "core/family.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_chow.h"
#include "engine/procedural/kinetics_common.h"
#include "engine/procedural/kinetics_cummins.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_lyle.h"
#include "engine/procedural/kinetics_migliore.h"

namespace hhlab {

double ComputeIK(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockK;
  double I = 0;
  switch (s.proc.dispatch.family) {
    case Family::Calmar:
      Relax(S.nn, dt, CalmarKGate(x - P.Vshift));
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VK);
      break;
    case Family::Destexhe:
      Relax(S.nn, dt, DestexheKGate(x - P.Vshift));
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VK);
      break;
    case Family::Migliore:
      Relax(S.nn, dt, MigliK(x));
      I = S.nn * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Cummins:
      Relax(S.nn, dt, CumK(x));
      I = S.nn * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Chow:
      Relax(S.nn, dt, ChowK(x));
      I = IntPower(4, S.nn) * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Lyle:
      Relax(S.nn, dt, LyleKActivation(x, P.FoverRT));
      Relax(S.yK, dt, LyleKInactivation(x, P.FoverRT));
      I = S.nn * S.yK * unblocked * P.gK * (S.V - P.VKdr);
      break;
    case Family::Passive:
    case Family::Unknown:
      break;
  }
  s.proc.IK = I;
  return I;
}

double ComputeIKM(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockKM;
  double I;
  if (s.proc.dispatch.family == Family::Lyle) {
    Relax(S.nM, s.run.dt, LyleKM(x, P.FoverRT));
    I = S.nM * S.nM * unblocked * P.gKM * (S.V - P.VKM);
  } else {
    Relax(S.nM, s.run.dt, KMGate(x));
    I = S.nM * unblocked * P.gKM * (S.V - P.VKM);
  }
  s.proc.IKM = I;
  return I;
}

double ComputeIKA(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  const double unblocked = 1.0 - P.IfBlockKA;
  double I;
  switch (s.proc.dispatch.family) {
    case Family::Cummins:
      Relax(S.nA, dt, CumKAActivation(x));
      Relax(S.lA, dt, CumKAInactivation(x));
      I = S.nA * S.nA * S.nA * S.lA * unblocked * P.gKA * (S.V - P.VK);
      break;
    case Family::Lyle: {
      Relax(S.nA, dt, LyleKAActivation(x, P.FoverRT));
      Relax(S.lA, dt, LyleKAInactivation(x, P.FoverRT));
      const double l = S.lA;
      I = IntPower(4, S.nA) * l * l * l * unblocked * P.gKA * (S.V - P.VK);
      break;
    }
    default:
      Relax(S.nA, dt, MigliKAActivation(x));
      Relax(S.lA, dt, MigliKAInactivation(x));
      I = S.nA * S.lA * unblocked * P.gKA * (S.V - P.VK);
      break;
  }
  s.proc.IKA = I;
  return I;
}

double ComputeIKD(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  double I;
  if (s.proc.dispatch.family == Family::Lyle) {
    Relax(S.xD, dt, LyleKDActivation(x, P.FoverRT));
    Relax(S.yD, dt, LyleKDInactivation(x, P.FoverRT));
    I = IntPower(4, S.xD * S.yD) * P.gKD * (S.V - P.VKD);
  } else {
    Relax(S.xD, dt, KDActivation(x));
    Relax(S.yD, dt, KDInactivation(x));
    I = S.xD * S.xD * S.xD * S.yD * P.gKD * (S.V - P.VK);
  }
  s.proc.IKD = I;
  return I;
}

}  // namespace hhlab
