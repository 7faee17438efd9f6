/*
 * Holds the slot bookkeeping, resting-state setup and interface-dispatched step shared by
 * conductance-based neurons. SetProperties copies the record and calls PropertiesChanged, which
 * resolves the integration order and records which slots contribute a +0.0 conductance term. Fill
 * and LeaveUnread change stepped_, so NotePlusZeroTerms must run after each change. Init sets the
 * state from the record, brings calcium and every gate to steady state, then calls SolveRest,
 * which works through IonicCurrents and a re-steadying callback.
 */
#include "engine/object/neuron.h"

#include <cmath>

#include "engine/kinetics/rest_solver.h"
#include "engine/object/membrane_step.h"

namespace hhlab {

void TNeuron::SetProperties(const NeuronProperties& p) {
  P = p;
  PropertiesChanged();
}

TCondBasedNrn::TCondBasedNrn(const NeuronBinding& binding) : TNeuron(binding) {
  // Every slot starts with a TNullChannel, so calls through slots_ never meet a null pointer;
  // family constructors replace some slots with Fill.
  for (auto& slot : slots_) slot = std::make_unique<TNullChannel>(*this);
}

void TCondBasedNrn::PropertiesChanged() {
  order_ = DispatchOf(P).order;
  NoteZeroConductanceTerms();
  const double ICa = 0.0;
  caInfluxOfNoCurrent_ = CaInflux(ICa, P);
}

void TCondBasedNrn::NoteZeroConductanceTerms() {
  gTermNotPlusZero_ = 0;
  for (int k = 0; k < kSlotCount; ++k) {
    // Multiplying by 0.0 sorts the conductance. Any g of +0.0 or above yields +0.0. For example, g
    // = -2 yields -0.0, and a NaN or infinite g yields NaN; either case sets bit k.
    const double term = 0.0 * Conductance(k);
    if (!(term == 0 && !std::signbit(term))) gTermNotPlusZero_ |= 1u << k;
  }
  NotePlusZeroTerms();
}

void TCondBasedNrn::NotePlusZeroTerms() {
  plusZeroTerms_ = 0;
  for (int k = 0; k < kSlotCount; ++k)
    if (!stepped_[k] && !(gTermNotPlusZero_ & 1u << k)) plusZeroTerms_ |= 1u << k;
}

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
  for (int k = 0; k < kSlotCount; ++k) {
    // A filled slot is advanced if someone reads it or its conductance is nonzero. A NaN
    // conductance compares unequal to 0, so such a slot is always advanced.
    const bool advance = filled_[k] && (read[k] || Conductance(k) != 0);
    // A slot leaving the held state restarts from steady state at the present V, because its gates
    // were frozen while held.
    if (advance && !stepped_[k]) slots_[k]->SteadyState();
    stepped_[k] = advance;
  }
  NotePlusZeroTerms();
}

std::array<bool, kSlotCount> TCondBasedNrn::Held() const {
  std::array<bool, kSlotCount> held{};
  for (int k = 0; k < kSlotCount; ++k) held[k] = filled_[k] && !stepped_[k];
  return held;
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
  // Computed here from the record's Faraday, Rgas and Temp. With 96485, 8.314 and 309 this gives
  // about 0.0376.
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

void TCondBasedNrn::ComputeGSum() { GSumOf<AnyChannels>(); }

void TCondBasedNrn::IonicCurrents(double& Iion, double& gSum) {
  double I = 0;
  // Slots Na through AHP are indices 0 to 7. The Ca currents are taken separately because CaStep
  // needs their sum.
  for (int k = kSlotNa; k <= kSlotAHP; ++k) I += slots_[k]->Current();
  const double ICaH = slots_[kSlotCaH]->Current();
  const double ICaT = slots_[kSlotCaT]->Current();
  CaStep(ICaT + ICaH);
  I += ICaH + ICaT;
  // KCa, NaP and Bst are read after CaStep, so any of them that reads S.Ca sees this step's value.
  I += slots_[kSlotKCa]->Current();
  I += slots_[kSlotNaP]->Current();
  I += slots_[kSlotBst]->Current();
  // Channel currents are outward positive, and the sign flip makes Iion inward positive.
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
  // AnyChannels calls every slot through the TChannel interface, unlike a family's own Step.
  MembraneStep<AnyChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

}  // namespace hhlab
