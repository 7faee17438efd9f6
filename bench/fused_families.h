// Hand-written, fused steps of every conductance-based family: the same
// equations and update order as the object engine's neuron of the family with
// the resurgent Na of the "Zastek" form where the family has one, no virtual
// calls, no slots, the membrane of one compartment or of soma plus dendrite
// chosen at compile time. Inputs are the injected current only (no synaptic
// terms, no clamp), IfMinf = 0 as in the presets. They are the yardsticks the
// engine's steps are measured against (step_bench) and a test checks that they
// follow the engine step for step.
#pragma once

#include "core/numeric.h"
#include "core/rate_forms.h"
#include "engine/kinetics/ahp.h"
#include "engine/kinetics/calmar.h"
#include "engine/kinetics/chow.h"
#include "engine/kinetics/cummins.h"
#include "engine/kinetics/destexhe.h"
#include "engine/kinetics/lyle.h"
#include "engine/kinetics/migliore.h"
#include "engine/kinetics/reversals.h"
#include "fused_membrane.h"

namespace hhlab::bench {

// Resurgent Na of the "Zastek" form: advances mmR, hhR; returns its current.
inline double FusedZastekNaR(const NeuronProperties& P, NeuronState& S, double dt, double x) {
  // The gates are relaxed first, so the current uses their new values, but with V still at the
  // start of the step. The current is mmR^3 hhR gNaR (V - VNaR), scaled down by IfBlockNaR.
  const TwoGateRates r = ZastekNaRRates(P, x);
  Relax(S.mmR, dt, r.m);
  Relax(S.hhR, dt, r.h);
  return S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);
}

// AHP by forward Euler; returns its current.
inline double FusedAHP(const NeuronProperties& P, NeuronState& S, double dt, double x) {
  const GateRates r = AHPRates(x);
  // 1000 * dt is the step in ms. For example, with dt = 5e-5 s and tau = 100 ms, w moves 0.05% of
  // the way to its steady value.
  S.wAHP += (1000.0 * dt / r.tau) * (r.inf - S.wAHP);
  // The AHP current uses VK as its reversal potential.
  return S.wAHP * (1.0 - P.IfBlockAHP) * P.gAHP * (S.V - P.VK);
}

// Traub-type Na of Destexhe's neuron: the squid form with its own coefficients.
inline double FusedCalmarNa(const NeuronProperties& P, NeuronState& S, double dt, double x) {
  // Same shape as FusedZastekNaR, on the m and h of the main Na channel.
  const TwoGateRates r = CalmarNaRates(P, x);
  Relax(S.mm, dt, r.m);
  Relax(S.hh, dt, r.h);
  return S.mm * S.mm * S.mm * S.hh * (1.0 - P.IfBlockNa) * P.gNa * (S.V - P.VNa);
}

// P, S and dt are held by value. Each Step advances S in place, so the struct carries the whole
// state of a run.
struct FusedDestexhe {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    // x is V in mV, taken once. Every channel sees the same start-of-step voltage because the
    // membrane update comes last.
    const double x = S.V * 1000.0;
    double I = FusedZastekNaR(P, S, dt, x);
    I += FusedCalmarNa(P, S, dt, x);
    Relax(S.nn, dt, DestexheKRatesAt(x));
    // n^4.
    const double fK = IntPower(4, S.nn) * (1.0 - P.IfBlockK);
    I += fK * P.gK * (S.V - P.VK);
    Relax(S.nM, dt, DestexheKMRatesAt(x));
    const double fKM = S.nM * (1.0 - P.IfBlockKM);
    I += fKM * P.gKM * (S.V - P.VKM);
    const DestexheCaTRates ca = DestexheCaTRatesAt(x);
    Relax(S.mCaT, dt, ca.m);
    Relax(S.hCaT, dt, ca.h);
    const double fCaT = S.mCaT * S.mCaT * S.hCaT * (1.0 - P.IfBlockCaT);
    // The Ca current uses the fixed reversal kVCa, not a field of P.
    const double ICaT = fCaT * P.gCaT * (S.V - kVCa);
    // Ca influx comes from ICaT alone, in this family.
    FusedCa(P, S, dt, ICaT);
    I += ICaT;
    Relax(S.nKCa, dt, KepecsKCaRatesAt(x));
    const double fKCa = S.nKCa * (1.0 - P.IfBlockKCa);
    I += fKCa * P.gKCa * (S.V - P.VK);
    I += FusedAHP(P, S, dt, x);
    FusedMembrane<order>(P, S, dt, I, Iinj);
    // gSum is built from the updated gates, including NaR, AHP, CaT and KCa. The Na term is
    // recomputed because no fNa was kept.
    S.gSum = S.mm * S.mm * S.mm * S.hh * (1.0 - P.IfBlockNa) * P.gNa + fK * P.gK + fKM * P.gKM +
             S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR +
             S.wAHP * (1.0 - P.IfBlockAHP) * P.gAHP + fCaT * P.gCaT + fKCa * P.gKCa;
  }
};

struct FusedMigliore {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    double I = FusedZastekNaR(P, S, dt, x);
    // NaThreshShift goes to the rate functions, which apply it themselves.
    const MigliNaRates na = MigliNaRatesAt(x, P.NaThreshShift);
    Relax(S.mm, dt, na.m);
    Relax(S.hh, dt, na.h);
    Relax(S.ii, dt, na.i);
    const double fNa = S.mm * S.mm * S.mm * S.hh * S.ii * (1.0 - P.IfBlockNa);
    I += fNa * P.gNa * (S.V - P.VNa);
    Relax(S.nn, dt, MigliKRatesAt(x));
    const double fK = S.nn * (1.0 - P.IfBlockK);
    // Delayed-rectifier K uses VKdr. VK is used only by the AHP current.
    I += fK * P.gK * (S.V - P.VKdr);
    // No Ca current here, so Ca only relaxes toward Ca_rest.
    FusedCa(P, S, dt, 0.0);
    FusedMembrane<order>(P, S, dt, I, Iinj);
    // This family adds no AHP current, so gSum has none.
    S.gSum = fNa * P.gNa + fK * P.gK + S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR;
  }
};

struct FusedChow {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    const ChowNaRates na = ChowNaRatesAt(x, P.NaThreshShift);
    Relax(S.hh, dt, na.h);
    // m is instantaneous: set to m_inf at this V rather than relaxed. Only h has kinetics.
    S.mm = na.m_inf;
    const double fNa = S.mm * S.mm * S.mm * S.hh * (1.0 - P.IfBlockNa);
    double I = fNa * P.gNa * (S.V - P.VNa) * (1.0 - P.IfBlockNa);
    Relax(S.nn, dt, ChowKRatesAt(x));
    // n^4.
    const double fK = IntPower(4, S.nn) * (1.0 - P.IfBlockK);
    I += fK * P.gK * (S.V - P.VKdr);
    FusedCa(P, S, dt, 0.0);
    FusedMembrane<order>(P, S, dt, I, Iinj);
    // Chow has no resurgent Na, so gSum has only Na and K.
    S.gSum = fNa * P.gNa + fK * P.gK;
  }
};

struct FusedCummins {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    double I = FusedZastekNaR(P, S, dt, x);
    const CumNaRates na = CumNaRatesAt(x, P.NaThreshShift);
    Relax(S.mm, dt, na.m);
    Relax(S.hh, dt, na.h);
    Relax(S.ii, dt, na.i);
    const double fNa = S.mm * S.mm * S.mm * S.hh * S.ii * (1.0 - P.IfBlockNa);
    I += fNa * P.gNa * (S.V - P.VNa);
    Relax(S.nn, dt, CumKRatesAt(x));
    const double fK = S.nn * (1.0 - P.IfBlockK);
    I += fK * P.gK * (S.V - P.VKdr);
    const CumKARates ka = CumKARatesAt(x);
    Relax(S.nA, dt, ka.n);
    Relax(S.lA, dt, ka.l);
    // nA^3 lA.
    const double fKA = S.nA * S.nA * S.nA * S.lA * (1.0 - P.IfBlockKA);
    I += fKA * P.gKA * (S.V - P.VK);
    const CumKDRates kd = CumKDRatesAt(x);
    Relax(S.xD, dt, kd.x);
    Relax(S.yD, dt, kd.y);
    const double fKD = S.xD * S.xD * S.xD * S.yD * (1.0 - P.IfBlockKD);
    I += fKD * P.gKD * (S.V - P.VK);
    const CumCaHRates caH = CumCaHRatesAt(x);
    Relax(S.mCaH, dt, caH.m);
    Relax(S.hCaH, dt, caH.h);
    Relax(S.kCaH, dt, caH.k);
    const double fCaH = S.mCaH * S.hCaH * S.kCaH * (1.0 - P.IfBlockCaH);
    const double ICaH = fCaH * P.gCaH * (S.V - kVCa);
    const CumCaTRates caT = CumCaTRatesAt(x);
    Relax(S.mCaT, dt, caT.m);
    Relax(S.hCaT, dt, caT.h);
    const double fCaT = S.mCaT * S.hCaT * (1.0 - P.IfBlockCaT);
    const double ICaT = fCaT * P.gCaT * (S.V - kVCa);
    // Both Ca currents feed the Ca shell. They are summed before being added to I.
    FusedCa(P, S, dt, ICaT + ICaH);
    I += ICaH + ICaT;
    I += FusedAHP(P, S, dt, x);
    FusedMembrane<order>(P, S, dt, I, Iinj);
    // Ca channels appear in gSum, but the Ca shell's own removal does not.
    S.gSum = fNa * P.gNa + fK * P.gK + fKA * P.gKA + fKD * P.gKD +
             S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR) * P.gNaR +
             S.wAHP * (1.0 - P.IfBlockAHP) * P.gAHP + fCaH * P.gCaH + fCaT * P.gCaT;
  }
};

// Lyle's neuron keeps the four-state Na occupancies outside NeuronState.
struct FusedLyle {
  NeuronProperties P;
  NeuronState S;
  double dt;
  // Four-state Na occupancies, advanced in place by each Step.
  LyleNaOccupancy na;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    // FoverRT passed to the Lyle rate functions.
    const double F = P.FoverRT;
    const LyleNaRRates naR = LyleNaRRatesAt(x, F);
    Relax(S.mmR, dt, naR.m);
    Relax(S.hhR, dt, naR.h);
    // mmR^2 hhR^3.
    const double fNaR = S.mmR * S.mmR * IntPower(3, S.hhR) * (1.0 - P.IfBlockNa);
    double I = fNaR * P.gNaR * (S.V - P.VNa);
    // The occupancy is stepped with a step of 1000 * dt (ms). Its P1 is the open fraction of Na.
    LyleNaAdvance(na, LyleNaRatesAt(x, P.NaThreshShift), 1000.0 * dt);
    S.mm = na.P1;
    // mm carries P1 and hh is fixed at 1, so S still holds the Na open fraction in mm.
    S.hh = 1.0;
    const double fNa = (1.0 - P.IfBlockNa) * na.P1;
    I += fNa * P.gNa * (S.V - P.VNa);
    const LyleKRates k = LyleKRatesAt(x, F);
    Relax(S.nn, dt, k.n);
    Relax(S.yK, dt, k.y);
    const double fK = S.nn * S.yK * (1.0 - P.IfBlockK);
    I += fK * P.gK * (S.V - P.VKdr);
    Relax(S.nM, dt, LyleKMRatesAt(x, F));
    const double fKM = S.nM * S.nM * (1.0 - P.IfBlockKM);
    I += fKM * P.gKM * (S.V - P.VKM);
    const LyleKARates ka = LyleKARatesAt(x, F);
    Relax(S.nA, dt, ka.n);
    Relax(S.lA, dt, ka.l);
    // nA^4 lA^3.
    const double fKA = IntPower(4, S.nA) * IntPower(3, S.lA) * (1.0 - P.IfBlockKA);
    I += fKA * P.gKA * (S.V - P.VK);
    const LyleKDRates kd = LyleKDRatesAt(x, F);
    Relax(S.xD, dt, kd.x);
    Relax(S.yD, dt, kd.y);
    // The fourth power of the product xD * yD.
    const double fKD = IntPower(4, S.xD * S.yD) * (1.0 - P.IfBlockKD);
    I += fKD * P.gKD * (S.V - P.VKD);
    // Lyle has no Ca current, so Ca only relaxes.
    FusedCa(P, S, dt, 0.0);
    Relax(S.mH, dt, LyleHRatesAt(x, F));
    I += (1.0 - P.IfBlockH) * S.mH * P.gH * (S.V - P.VH);
    I += FusedAHP(P, S, dt, x);
    FusedMembrane<order>(P, S, dt, I, Iinj);
    S.gSum = fNa * P.gNa + fK * P.gK + fKA * P.gKA + fKM * P.gKM + fKD * P.gKD + fNaR * P.gNaR +
             S.wAHP * (1.0 - P.IfBlockAHP) * P.gAHP;
  }
};

// Leak only.
struct FusedPassive {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    // Only leak and Iinj act. The leak is computed inside FusedMembrane and never counted in gSum,
    // so gSum is 0.
    FusedCa(P, S, dt, 0.0);
    FusedMembrane<order>(P, S, dt, 0.0, Iinj);
    S.gSum = 0.0;
  }
};

}  // namespace hhlab::bench
