#include "engine/object/model_neurons.h"

#include "engine/object/channel_ahp.h"
#include "engine/object/channels_calmar.h"
#include "engine/object/channels_chow.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/channels_destexhe.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/channels_migliore.h"

namespace hhlab {

void TCondBasedNrn::FillNaR(const std::string& NaR_type) {
  if (NaR_type == "Zastek") Fill<TCalmarNaR>(kSlotNaR);
  if (NaR_type == "Cummins") Fill<TCumNaR>(kSlotNaR);
}

TCalmarNrn::TCalmarNrn(Session& s, const NeuronProperties& p) : TCondBasedNrn(s) {
  Fill<TCalmarNa>(kSlotNa);
  Fill<TCalmarK>(kSlotK);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
}

TDestNrn::TDestNrn(Session& s, const NeuronProperties& p) : TCondBasedNrn(s) {
  Fill<TCalmarNa>(kSlotNa);
  Fill<TDestexheK>(kSlotK);
  Fill<TDestexheKM>(kSlotKM);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
  Fill<TDestexheCaT>(kSlotCaT);
  Fill<TKepecsKCa>(kSlotKCa);
}

TMigliNrn::TMigliNrn(Session& s, const NeuronProperties& p) : TCondBasedNrn(s) {
  Fill<TMigliNa>(kSlotNa);
  Fill<TMigliK>(kSlotK);
  FillNaR(p.NaR_type);
}

TChowNrn::TChowNrn(Session& s, const NeuronProperties&) : TCondBasedNrn(s) {
  Fill<TChowNa>(kSlotNa);
  Fill<TChowK>(kSlotK);
}

TLyleNrn::TLyleNrn(Session& s, const NeuronProperties&) : TCondBasedNrn(s) {
  Fill<TLyleNa>(kSlotNa);
  Fill<TLyleK>(kSlotK);
  Fill<TLyleKA>(kSlotKA);
  Fill<TLyleKM>(kSlotKM);
  Fill<TLyleKD>(kSlotKD);
  Fill<TLyleH>(kSlotH);
  Fill<TLyleNaR>(kSlotNaR);
  Fill<TAHP>(kSlotAHP);
}

TCumNrn::TCumNrn(Session& s, const NeuronProperties& p) : TCondBasedNrn(s) {
  Fill<TCumNa>(kSlotNa);
  Fill<TCumK>(kSlotK);
  Fill<TCumKA>(kSlotKA);
  Fill<TCumKD>(kSlotKD);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
  Fill<TCumCaH>(kSlotCaH);
  Fill<TCumCaT>(kSlotCaT);
}

TPassiveNrn::TPassiveNrn(Session& s, const NeuronProperties&) : TCondBasedNrn(s) {}

}  // namespace hhlab
