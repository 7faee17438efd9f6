/*
 * Binds each conductance-based family to its channel classes: the constructor fills the slots
 * named in the family's SlotList, and Step and StepInjected pass that same list to MembraneStep so
 * every channel call is resolved at compile time. The Calmar, Destexhe, Migliore and Cummins
 * families also call FillNaR after FillAll and step through MembraneStepWithNaR, which adds the
 * resurgent Na class FillNaR chose. Chow, Lyle and Passive never read NaR_type. StepInjected
 * passes zeros for every synaptic-type input and tt, with kInputs false, so only the injected
 * current and the clamp command act.
 */
#include "engine/object/model_neurons.h"

#include "engine/object/channel_ahp.h"
#include "engine/object/channels_calmar.h"
#include "engine/object/channels_chow.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/channels_destexhe.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/channels_migliore.h"
#include "engine/object/membrane_step.h"

namespace hhlab {

namespace {

// Each family's channel classes by slot; the resurgent Na slot, where a
// family has one by NaR_type, is added by FillNaR and MembraneStepWithNaR.
using CalmarChannels = SlotList<InSlot<kSlotNa, TCalmarNa>, InSlot<kSlotK, TCalmarK>, InSlot<kSlotAHP, TAHP>>;
using DestChannels =
    SlotList<InSlot<kSlotNa, TCalmarNa>, InSlot<kSlotK, TDestexheK>, InSlot<kSlotKM, TDestexheKM>,
             InSlot<kSlotAHP, TAHP>, InSlot<kSlotCaT, TDestexheCaT>, InSlot<kSlotKCa, TKepecsKCa>>;
using MigliChannels = SlotList<InSlot<kSlotNa, TMigliNa>, InSlot<kSlotK, TMigliK>>;
using ChowChannels = SlotList<InSlot<kSlotNa, TChowNa>, InSlot<kSlotK, TChowK>>;
using LyleChannels =
    SlotList<InSlot<kSlotNa, TLyleNa>, InSlot<kSlotK, TLyleK>, InSlot<kSlotKA, TLyleKA>, InSlot<kSlotKM, TLyleKM>,
             InSlot<kSlotKD, TLyleKD>, InSlot<kSlotH, TLyleH>, InSlot<kSlotNaR, TLyleNaR>, InSlot<kSlotAHP, TAHP>>;
using CumChannels =
    SlotList<InSlot<kSlotNa, TCumNa>, InSlot<kSlotK, TCumK>, InSlot<kSlotKA, TCumKA>, InSlot<kSlotKD, TCumKD>,
             InSlot<kSlotAHP, TAHP>, InSlot<kSlotCaH, TCumCaH>, InSlot<kSlotCaT, TCumCaT>>;
using PassiveChannels = SlotList<>;

}  // namespace

// The two tests exclude each other, so at most one class is installed. Any other NaR_type leaves
// the TNullChannel placed by the base constructor and naR_ at None. naR_ records the choice so
// MembraneStepWithNaR knows which class occupies kSlotNaR.
void TCondBasedNrn::FillNaR(const std::string& NaR_type) {
  if (NaR_type == "Zastek") {
    Fill<TCalmarNaR>(kSlotNaR);
    naR_ = NaRKind::Zastek;
  }
  if (NaR_type == "Cummins") {
    Fill<TCumNaR>(kSlotNaR);
    naR_ = NaRKind::Cummins;
  }
}

TCalmarNrn::TCalmarNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  // CalmarChannels has no kSlotNaR entry, so FillNaR does not overwrite a channel from the list.
  FillAll(CalmarChannels{});
  FillNaR(p.NaR_type);
}

void TCalmarNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                      double Vcmd) {
  MembraneStepWithNaR<CalmarChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TCalmarNrn::StepInjected(double Iinj, double Vcmd) {
  // The four input arguments and tt are zero, and kInputs false leaves their terms out of the
  // step.
  MembraneStepWithNaR<CalmarChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

// Destexhe fills six slots from its list and may add a seventh through FillNaR.
TDestNrn::TDestNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  FillAll(DestChannels{});
  FillNaR(p.NaR_type);
}

void TDestNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                    double Vcmd) {
  MembraneStepWithNaR<DestChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TDestNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStepWithNaR<DestChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

TMigliNrn::TMigliNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  FillAll(MigliChannels{});
  FillNaR(p.NaR_type);
}

void TMigliNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                     double Vcmd) {
  MembraneStepWithNaR<MigliChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TMigliNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStepWithNaR<MigliChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

// The property record is unnamed because nothing in it is read. The resurgent Na slot stays empty
// whatever NaR_type says.
TChowNrn::TChowNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {
  FillAll(ChowChannels{});
}

void TChowNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                    double Vcmd) {
  MembraneStep<ChowChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TChowNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStep<ChowChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

// LyleChannels already puts TLyleNaR in kSlotNaR and no FillNaR call follows, so NaR_type has no
// effect and Step uses plain MembraneStep.
TLyleNrn::TLyleNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {
  FillAll(LyleChannels{});
}

void TLyleNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                    double Vcmd) {
  MembraneStep<LyleChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TLyleNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStep<LyleChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

// CumChannels leaves kSlotNaR out, so the resurgent Na channel is present only when NaR_type names
// one.
TCumNrn::TCumNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  FillAll(CumChannels{});
  FillNaR(p.NaR_type);
}

void TCumNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                   double Vcmd) {
  MembraneStepWithNaR<CumChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TCumNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStepWithNaR<CumChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

// Nothing is filled, so all thirteen slots keep their TNullChannel and the step reduces to the
// leak and the inputs.
TPassiveNrn::TPassiveNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {}

void TPassiveNrn::Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
                       double Vcmd) {
  MembraneStep<PassiveChannels>(uDen, sDen, uSom, sSom, tt, Iinj, Vcmd);
}

void TPassiveNrn::StepInjected(double Iinj, double Vcmd) {
  MembraneStep<PassiveChannels, false>(0, 0, 0, 0, 0, Iinj, Vcmd);
}

}  // namespace hhlab
