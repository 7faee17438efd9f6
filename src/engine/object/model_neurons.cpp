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

TCalmarNrn::TCalmarNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  Fill<TCalmarNa>(kSlotNa);
  Fill<TCalmarK>(kSlotK);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
}

TDestNrn::TDestNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  Fill<TCalmarNa>(kSlotNa);
  Fill<TDestexheK>(kSlotK);
  Fill<TDestexheKM>(kSlotKM);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
  Fill<TDestexheCaT>(kSlotCaT);
  Fill<TKepecsKCa>(kSlotKCa);
}

TMigliNrn::TMigliNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  Fill<TMigliNa>(kSlotNa);
  Fill<TMigliK>(kSlotK);
  FillNaR(p.NaR_type);
}

TChowNrn::TChowNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {
  Fill<TChowNa>(kSlotNa);
  Fill<TChowK>(kSlotK);
}

TLyleNrn::TLyleNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {
  Fill<TLyleNa>(kSlotNa);
  Fill<TLyleK>(kSlotK);
  Fill<TLyleKA>(kSlotKA);
  Fill<TLyleKM>(kSlotKM);
  Fill<TLyleKD>(kSlotKD);
  Fill<TLyleH>(kSlotH);
  Fill<TLyleNaR>(kSlotNaR);
  Fill<TAHP>(kSlotAHP);
}

TCumNrn::TCumNrn(const NeuronBinding& b, const NeuronProperties& p) : TCondBasedNrn(b) {
  Fill<TCumNa>(kSlotNa);
  Fill<TCumK>(kSlotK);
  Fill<TCumKA>(kSlotKA);
  Fill<TCumKD>(kSlotKD);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
  Fill<TCumCaH>(kSlotCaH);
  Fill<TCumCaT>(kSlotCaT);
}

TPassiveNrn::TPassiveNrn(const NeuronBinding& b, const NeuronProperties&) : TCondBasedNrn(b) {}

}  // namespace hhlab
