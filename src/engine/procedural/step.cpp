/*
 * Advances the procedural engine by one time step. StepProcedural saves V and dV/dt and then, by
 * flag, runs one of three models. The threshold model works on its own record, which is copied
 * from and back into NV. The integrate-and-fire model resets at threshold. The conductance-based
 * membrane sums the active, leak, injected and added currents and integrates them in one or two
 * compartments. The conductance-based path finishes by computing dV/dt and d²V/dt² from the saved
 * values.
 */
#include "engine/procedural/step.h"

#include <cmath>

#include "core/family.h"
#include "core/thr_detect.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/dispatch.h"
#include "engine/procedural/stimulus.h"
#include "engine/procedural/threshold.h"
#include "engine/procedural/threshold_model.h"

namespace hhlab {

namespace {

void ThresholdModelStep(const RunContext& c) {
  NeuronState& S = c.run.NV;
  ThrStateRec& T = c.run.proc.ThrState;
  const double t = c.run.t;
  // V goes into ThrState and back out, so NV stays the voltage every other part reads.
  T.V = S.V;
  StepThresholdModel(c, T, S.dVdt, S.d2Vdt2, t - S.tSpike);
  S.V = T.V;
  // ThrDetect compares V with Vrest + VT and may update tSpike and phase for the next step.
  S.VT = ThresholdValue(c, t - S.tSpike, c.NP.ThrShift, S.dVdt);
  ThrDetect(c.run.t, c.run.meas.ISI, c.NP, S.tSpike, S.phase, S.V, c.NP.Vrest + S.VT, S.d2Vdt2);
}

void LIFStep(const RunContext& c) {
  NeuronState& S = c.run.NV;
  const double t = c.run.t;
  int32_t code = 0;
  // The crossing is tested before integrating. Code 2 makes StepLIF reset V to Vreset, and tSpike
  // = t starts the absolute refractory time.
  if (S.V > c.NP.Vrest + S.VT) {
    code = 2;
    S.tSpike = t;
  }
  StepLIF(c, code, S.V, S.dVdt);
  S.VT = ThresholdValue(c, t - S.tSpike, 0, S.dVdt);
}

void ConductanceBasedStep(const RunContext& c, double dVdtOld) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  ProceduralState& p = c.run.proc;
  const Protocol& run = c.protocol;
  const double dt = run.dt;

  // Every current read-out is cleared each step, so families that do not compute a current report
  // 0 for it.
  p.INaR = p.INA = p.IK = p.IKM = p.IKA = p.IKD = p.ICaH = p.ICaT = 0;
  p.IKCa = p.IH = p.IAHP = p.IBst = p.INaP = 0;
  const Family family = c.dispatch.family;
  double Iactive = 0;
  double EL = P.VL;
  if (family == Family::Passive) {
    EL = P.Vrest;  // a passive membrane rests where it is put
  } else if (family != Family::Unknown) {
    Iactive = ActiveCurrents(c);
  }
  // IfBlockPass = 1 removes the leak entirely; 0.5 halves it.
  S.Isum = -Iactive - (S.V - EL) * P.gL * (1.0 - P.IfBlockPass);
  const double Iinj = InjectedCurrent(c);  // may move du_Reset (meanders)
  // du_Reset is read after InjectedCurrent because that call may update it through MeanderPulse.
  S.Isum += Iinj + c.run.du_Reset;

  // Added current, conductance reversing at VK, and the NMDA-like term.
  const double dV = S.V - P.Vrest;
  // uu is a constant current, ss a conductance reversing at VK, and tt scales the squared distance
  // from Vrest.
  const double Iin = run.uu - run.ss * (S.V - P.VK) - run.tt * dV * dV;
  p.Iin = Iin;

  switch (c.dispatch.order) {
    case Compartments::OnePoint:
      S.V += dt * ((S.Isum + Iin) / P.Cm);
      break;
    case Compartments::TwoPoints: {
      // Soma V and dendrite VatE coupled by gd = ro gs; the input arrives on
      // the dendrite with its rate of change (Q) as a distributed cable would.
      const double gs = P.Cm / P.tau_m;
      const double gd = P.ro * gs;
      S.Iden_old = S.Iden;
      S.Iden = Iin;
      S.Isom = 0;
      // A constant Iden gives Q = 1.5 Iden. A jump of ΔI within one step adds 0.5 tau_m ΔI / dt
      // for that step only.
      const double Q = 0.5 * P.tau_m * (S.Iden - S.Iden_old) / dt + 1.5 * S.Iden;
      const double Vd = S.VatE;
      S.VatE = Vd + (dt / P.tau_m) * (-(Vd - P.Vrest) - (P.ro + 2) * (Vd - S.V) + 2 * Q / gd - S.Isom / gs);
      // This uses Vd, the dendrite's value before this step, so both compartments advance from the
      // same instant.
      S.V += (dt / P.tau_m) * (P.ro * (Vd - S.V) + S.Isum / gs + S.Isom / gs);
      break;
    }
    case Compartments::None:
      break;
  }

  // Clamp modes 1 and 3 overwrite the integrated V, so dVdt below follows the command.
  if (P.If_I_V_or_g == 1 || P.If_I_V_or_g == 3) S.V = ClampCommand(c, c.run.t);
  S.dVdt = (S.V - S.Vold) / dt;
  S.d2Vdt2 = (S.dVdt - dVdtOld) / dt;
  // Square × 1e9 turns the density back into pA, the inverse of InjectedCurrent's scaling.
  S.PSC = (Iin + S.Isum) * P.Square * 1e9;
}

}  // namespace

void StepProcedural(const RunContext& c) {
  NeuronState& S = c.run.NV;
  // Vold must be saved before any model runs: the derivative below and MeanderPulse compare
  // against it.
  S.Vold = S.V;
  const double dVdtOld = S.dVdt;
  if (c.NP.ThrModel == 1) {
    ThresholdModelStep(c);
  } else if (c.NP.LIF_model == 1) {
    LIFStep(c);
  } else {
    ConductanceBasedStep(c, dVdtOld);
  }
}

void StepLIF(const RunContext& c, int32_t code, double& V, double& dVdt) {
  const NeuronProperties& P = c.NP;
  const Protocol& run = c.protocol;
  if (code == 2) V = P.Vreset;
  const double Iin = run.uu - run.ss * (V - P.VK);
  c.run.proc.Iin = Iin;
  const double I = Iin - (V - P.VL) * P.gL + InjectedCurrent(c);
  dVdt = 0;
  const double tSpike = c.run.NV.tSpike;
  // Integrates outside the absolute refractory time, and before any spike.
  if (c.run.t > tSpike + P.tau_abs || std::abs(tSpike) < 0.001) {
    dVdt = I / P.Cm;
    V += run.dt * dVdt;
  }
}

}  // namespace hhlab
