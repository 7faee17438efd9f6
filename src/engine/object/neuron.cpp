#include "engine/object/neuron.h"

#include "engine/kinetics/rest_solver.h"

namespace hhlab {

void TNeuron::SetProperties(const NeuronProperties& p) {
  P = p;
  PropertiesChanged();
}

TCondBasedNrn::TCondBasedNrn(const NeuronBinding& binding) : TNeuron(binding) {
  for (auto& slot : slots_) slot = std::make_unique<TNullChannel>(*this);
}

void TCondBasedNrn::PropertiesChanged() { order_ = DispatchOf(P).order; }

double TCondBasedNrn::Conductance(int slot) const {
  switch (slot) {
    case kSlotNa: return P.gNa;
    case kSlotK: return P.gK;
    case kSlotKA: return P.gKA;
    case kSlotKM: return P.gKM;
    case kSlotKD: return P.gKD;
    case kSlotH: return P.gH;
    case kSlotNaR: return P.gNaR;
    case kSlotAHP: return P.gAHP;
    case kSlotCaH: return P.gCaH;
    case kSlotCaT: return P.gCaT;
    case kSlotKCa: return P.gKCa;
    case kSlotNaP: return P.gNaP;
    case kSlotBst: return P.gBst;
    default: return 0;
  }
}

void TCondBasedNrn::LeaveUnread(const std::array<bool, kSlotCount>& read) {
  for (int k = 0; k < kSlotCount; ++k)
    if (!read[k] && Conductance(k) == 0) stepped_[k] = false;
}

void TCondBasedNrn::Init() {
  S.V = P.Vrest;
  S.VatE = P.Vrest;
  S.dVdt = 0;
  S.Iden = 0;
  S.Ca = P.Ca_rest;
  S.phase = kPhaseIdle;
  S.tSpike = -888;
  S.VT = 100;
  P.FoverRT = P.Faraday / P.Rgas / P.Temp / 1000.0;
  if (P.ThrModel == 1) P.IfBlockNa = 1;  // the threshold model has no Na current
  InitCa();
  AllSteady();
  SolveRest();
}

void TCondBasedNrn::InitCa() {
  S.Ca = P.Ca_rest;
  TChannel& CaH = *slots_[kSlotCaH];
  CaH.SteadyState();
  const double ICaH = CaH.Current();
  // Ca at which removal balances the resting CaH influx.
  S.Ca = P.Ca_rest - P.tau_Ca * ICaH / 2.0 / P.Faraday / P.dCa * 1e6;
}

void TCondBasedNrn::AllSteady() {
  for (auto& slot : slots_) slot->SteadyState();
}

void TCondBasedNrn::CaStep(double ICa) {
  // Valence 2; 1e6 turns mA/cm^2 / (C/mol cm) into mM/s.
  S.Ca += dt() * (-ICa / 2.0 / P.Faraday / P.dCa * 1e6 - (S.Ca - P.Ca_rest) / P.tau_Ca);
}

void TCondBasedNrn::ComputeGSum() {
  const NeuronState& s = S;
  // The H slot is left out of the total conductance.
  S.gSum = SlotFraction(kSlotNa, s.mm, s.hh, s.ii) * P.gNa +
           SlotFraction(kSlotK, s.nn, s.yK, 0) * P.gK +
           SlotFraction(kSlotKA, s.nA, s.lA, 0) * P.gKA +
           SlotFraction(kSlotKM, s.nM, 0, 0) * P.gKM +
           SlotFraction(kSlotKD, s.xD, s.yD, 0) * P.gKD +
           SlotFraction(kSlotNaR, s.mmR, s.hhR, 0) * P.gNaR +
           SlotFraction(kSlotAHP, s.wAHP, 0, 0) * P.gAHP +
           SlotFraction(kSlotCaH, s.mCaH, s.hCaH, s.kCaH) * P.gCaH +
           SlotFraction(kSlotCaT, s.mCaT, s.hCaT, 0) * P.gCaT +
           SlotFraction(kSlotKCa, s.nKCa, 0, 0) * P.gKCa +
           SlotFraction(kSlotNaP, s.mNaP, 0, 0) * P.gNaP +
           SlotFraction(kSlotBst, s.mBst, 0, 0) * P.gBst;
}

void TCondBasedNrn::IonicCurrents(double& Iion, double& gSum) {
  double I = 0;
  for (int k = kSlotNa; k <= kSlotAHP; ++k) I += slots_[k]->Current();
  const double ICaH = slots_[kSlotCaH]->Current();
  const double ICaT = slots_[kSlotCaT]->Current();
  CaStep(ICaT + ICaH);
  I += ICaH + ICaT;
  I += slots_[kSlotKCa]->Current();
  I += slots_[kSlotNaP]->Current();
  I += slots_[kSlotBst]->Current();
  Iion = -I;
  ComputeGSum();
  gSum = S.gSum;
}

void TCondBasedNrn::SolveRest() {
  SolveRestState(
      P, dt(), S.V, [this](double& Iion, double& gSum) { IonicCurrents(Iion, gSum); },
      [this] {
        InitCa();
        AllSteady();
      });
}

void TCondBasedNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                         double Vcmd) {
  CondBasedStep(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TCondBasedNrn::CondBasedStep(double uDen, double sDen, double uSom, double sSom, double tt,
                                  double Iinj, double Vcmd) {
  const double h = dt();
  S.Vold = S.V;
  const double dVdtOld = S.dVdt;

  // Channel currents; the order matters: KCa sees the Ca updated by CaH and CaT.
  // Each slot's current density is kept for the charts and the written variables.
  auto current = [this](int slot) { return SlotCurrent(slot); };
  double I = current(kSlotNaR);
  I += current(kSlotNa);
  I += current(kSlotK);
  I += current(kSlotKM);
  I += current(kSlotKA);
  I += current(kSlotKD);
  const double ICaH = current(kSlotCaH);
  const double ICaT = current(kSlotCaT);
  CaStep(ICaT + ICaH);
  I += ICaH + ICaT;
  I += current(kSlotKCa);
  I += current(kSlotH);
  I += current(kSlotAHP);
  I += current(kSlotBst);
  I += current(kSlotNaP);

  const double IL = (S.V - P.VL) * P.gL * Unblocked(P.IfBlockPass);
  S.Isum = -I - IL + Iinj;
  // Synaptic-type input: current, conductance reversing at -0.07 V, and the
  // NMDA-like quadratic term.
  const double dV = S.V - P.Vrest;
  const double Iext = uDen + uSom - (sDen + sSom) * (S.V + 0.07) - tt * dV * dV;

  switch (order_) {
    case Order::OnePoint:
      S.dVdt = (S.Isum + Iext) / P.Cm;
      S.V += h * S.dVdt;
      break;
    case Order::TwoPoints: {
      // Soma V and dendrite VatE coupled by gd = ro gs; the dendritic input
      // enters with its rate of change (Q) as a distributed cable would.
      const double gs = P.Cm / P.tau_m;
      const double gd = P.ro * gs;
      S.Iden_old = S.Iden;
      S.Isom_old = S.Isom;
      S.Iden = uDen - sDen * (S.V + 0.07);
      S.Isom = uSom - sSom * (S.V + 0.07);
      const double Q = 0.5 * P.tau_m * (S.Iden - S.Iden_old) / h + 1.5 * S.Iden;
      const double Vd = S.VatE;
      S.VatE = Vd + (h / P.tau_m) * (-(Vd - P.Vrest) - (P.ro + 2) * (Vd - S.V) + 2 * Q / gd);
      S.V += (h / P.tau_m) * (P.ro * (Vd - S.V) + S.Isum / gs + S.Isom / gs);
      break;
    }
    case Order::None:
      break;
  }

  S.dVdt = (S.V - S.Vold) / h;
  S.d2Vdt2 = (S.dVdt - dVdtOld) / h;
  if (P.If_I_V_or_g == 1 || P.If_I_V_or_g == 3) S.V = Vcmd;
  S.PSC = (Iext + S.Isum) * P.Square * 1e9;
  ComputeGSum();
}

}  // namespace hhlab
