#include "engine/object/model_neurons.h"

#include "engine/object/channel_ahp.h"
#include "engine/object/channels_calmar.h"

namespace hhlab {

void TCondBasedNrn::FillNaR(const std::string& NaR_type) {
  if (NaR_type == "Zastek") Fill<TCalmarNaR>(kSlotNaR);
}

TCalmarNrn::TCalmarNrn(Session& s, const NeuronProperties& p) : TCondBasedNrn(s) {
  Fill<TCalmarNa>(kSlotNa);
  Fill<TCalmarK>(kSlotK);
  FillNaR(p.NaR_type);
  Fill<TAHP>(kSlotAHP);
}

TPassiveNrn::TPassiveNrn(Session& s, const NeuronProperties&) : TCondBasedNrn(s) {}

}  // namespace hhlab
