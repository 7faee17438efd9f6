/*
 * Integrates the threshold model, a membrane with K, H, AHP, leak and input currents but no Na.
 * After a spike, a fixed template replaces integration for dT_AP. Otherwise, each step fills one
 * GateStep per gate with the family's kinetics and applies them, initialising every gate on a
 * run's first step. It then sums the currents and advances V in one or two compartments. The file
 * also holds two small Euler integrators for the ensemble sensitivities, driven by coefficients
 * from the caller.
 */
#include "engine/procedural/threshold_model.h"

#include <cmath>

#include "core/family.h"
#include "engine/kinetics/ahp.h"
#include "engine/kinetics/chow.h"
#include "engine/kinetics/destexhe.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/migliore.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/stimulus.h"

namespace hhlab {

namespace {

// Voltage the model is held at during the stereotyped spike (V).
constexpr double kSpikeHoldV = -0.04;

// Spike template: voltage and gates held at their spike values; the slow
// gates take their once-per-spike increments in the first step.
void SpikeTemplate(const RunContext& c, ThrStateRec& S, double& dVdt, double& d2Vdt2, double tSinceSpike) {
  const NeuronProperties& P = c.NP;
  // A passive family is held at Vreset instead of kSpikeHoldV.
  S.V = c.dispatch.family == Family::Passive ? P.Vreset : kSpikeHoldV;
  S.VatE = P.Vrest;
  dVdt = 0;
  d2Vdt2 = 0;
  S.nn = P.n_AP;
  S.yK = P.yK_AP;
  S.nA = P.nA_AP;
  S.lA = P.lA_AP;
  S.mH = P.mH_AP;
  S.xD = P.xD_AP;
  // The increments apply only on the step where tSinceSpike rounds to one dt, so each spike
  // applies them once. From wAHP = 0, nM = 0.5 and yD = 1, they give 0.0177, 0.5875 and 0.7.
  if (std::nearbyint(tSinceSpike / c.protocol.dt) == 1) {
    S.wAHP += 0.0177 * (1 - S.wAHP);
    S.nM += 0.175 * (1 - S.nM);
    S.yD -= 0.3 * S.yD;
  }
}

// Kinetics of one gate for this step; `computed` is false for the gates the
// family does not integrate in this model.
struct GateStep {
  GateRates r{0, 0};
  bool computed = false;
  void Set(const GateRates& rates) {
    r = rates;
    computed = true;
  }
  // The first step of a run starts every gate at its steady value (0 for
  // the gates the family does not compute); later steps relax the computed ones.
  void Apply(double& g, double dt, bool first) const {
    if (first) {
      g = computed ? r.inf : 0.0;
    } else if (computed) {
      // Uncomputed gates keep their value, including any value the spike template wrote.
      Relax(g, dt, r);
    }
  }
};

}  // namespace

void StepThresholdModel(const RunContext& c, ThrStateRec& S, double& dVdt, double& d2Vdt2, double tSinceSpike) {
  const NeuronProperties& P = c.NP;
  const double dt = c.protocol.dt;
  const double dVdtOld = dVdt;
  // The test is inclusive, so the step where tSinceSpike equals dT_AP still uses the template.
  if (tSinceSpike <= P.dT_AP) {
    SpikeTemplate(c, S, dVdt, d2Vdt2, tSinceSpike);
    return;
  }

  const Family family = c.dispatch.family;
  const double x = S.V * 1000.0;
  const double z = P.FoverRT;
  GateStep nn, yK, nA, lA, xD, yD, mH, nM;
  switch (family) {
    case Family::Destexhe:
      nn.Set(DestexheKRatesAt(x - P.Vshift));
      nM.Set(DestexheKMRatesAt(x));
      break;
    case Family::Calmar:
      nn.Set(CalmarKGate(x - P.Vshift));
      nM.Set(DestexheKMRatesAt(x));
      break;
    case Family::Migliore: nn.Set(MigliKRatesAt(x)); break;
    case Family::Chow: nn.Set(ChowKRatesAt(x)); break;
    case Family::Lyle: {
      const LyleKRates k = LyleKRatesAt(x, z);
      const LyleKARates ka = LyleKARatesAt(x, z);
      const LyleKDRates kd = LyleKDRatesAt(x, z);
      nn.Set(k.n);
      yK.Set(k.y);
      nA.Set(ka.n);
      lA.Set(ka.l);
      xD.Set(kd.x);
      yD.Set(kd.y);
      mH.Set(LyleHRatesAt(x, z));
      nM.Set(LyleKMRatesAt(x, z));
      break;
    }
    // Passive and unknown families move no K gate; only wAHP below changes.
    default: break;  // no gate moves
  }
  GateStep wAHP;
  wAHP.Set(AHPRates(x));

  // Only step 1 of a run outside the spike phase counts as first.
  const bool first = c.run.iStep == 1 && c.run.NV.phase != kPhaseSpike;
  nn.Apply(S.nn, dt, first);
  yK.Apply(S.yK, dt, first);
  nA.Apply(S.nA, dt, first);
  lA.Apply(S.lA, dt, first);
  xD.Apply(S.xD, dt, first);
  yD.Apply(S.yD, dt, first);
  mH.Apply(S.mH, dt, first);
  wAHP.Apply(S.wAHP, dt, first);
  nM.Apply(S.nM, dt, first);

  const Protocol& run = c.protocol;
  const double V = S.V;
  const double Iin = run.uu - run.ss * (V - P.VK);
  c.run.proc.Iin = Iin;

  const bool lyle = family == Family::Lyle;
  // The K conductance factor is n y for Lyle, n for Migliore, and n to the fourth power otherwise.
  double K = lyle ? S.nn * S.yK : family == Family::Migliore ? S.nn : IntPower(4, S.nn);
  K *= 1.0 - P.IfBlockK;
  const double KA = lyle ? IntPower(4, S.nA) * IntPower(3, S.lA) * (1.0 - P.IfBlockKA) : 0.0;
  // KD is the fourth power of the product xD yD.
  const double KD = lyle ? IntPower(4, S.xD * S.yD) : 0.0;
  // KM is squared only for Lyle.
  const double KM = (lyle ? S.nM * S.nM : S.nM) * (1.0 - P.IfBlockKM);

  const double I = InjectedCurrent(c) + Iin - P.gL * (V - P.VL) - P.gK * K * (V - P.VKdr) -
                   P.gKA * KA * (V - P.VK) - P.gH * S.mH * (V - P.VH) - P.gKD * KD * (V - P.VKD) -
                   P.gAHP * S.wAHP * (V - P.VK) - P.gKM * KM * (V - P.VKM);

  switch (c.dispatch.order) {
    case Compartments::OnePoint:
      dVdt = I / P.Cm;
      S.V = V + dt * dVdt;
      break;
    case Compartments::TwoPoints: {
      // Soma-dendrite coupling scaled with the soma's conductance.
      const double gs = P.gL + K * P.gK;
      // gc is about 2.85 gs; for example, gs = 1 gives gc = 2.846.
      const double gc = gs * 3.7 / 1.3;
      const double Vd = S.VatE;
      dVdt = (I + gc * (Vd - V)) / P.Cm;
      S.V = V + dt * dVdt;
      // The dendrite update uses V from before this step's soma update.
      S.VatE = Vd + (dt / P.Cm) * (-(Vd - P.Vrest) * gs - (gc + 2 * gs) * (Vd - V));
      break;
    }
    case Compartments::None:
      dVdt = 0;
      break;
  }
  d2Vdt2 = (dVdt - dVdtOld) / dt;
}

void SensitivityStep(const RunContext& ctx, int32_t code, double& x, double& y, double b, double c, double d,
                     double e, double f) {
  // x and y are zeroed on the first step (iStep < 2) and at a spike.
  if (ctx.run.iStep < 2 || code == 2) {
    x = 0;
    y = 0;
    return;
  }
  const double h = ctx.protocol.dt / ctx.NP.Cm;
  // r is the shared decay rate. y is driven by b² d f and x by d b f, each advanced by an Euler
  // step of size dt / Cm.
  const double r = -(d * (c + b) + e);
  y += h * (r * y - b * b * d * f);
  x += h * (r * x - d * b * f);
}

void SensitivityDecay(const RunContext& ctx, double& p, double a, double b, double c) {
  // This is one Euler step of dp/dt = -a b c / Cm.
  p -= ctx.protocol.dt / ctx.NP.Cm * c * b * a;
}

}  // namespace hhlab
