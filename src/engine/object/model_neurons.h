// The conductance-based model neurons: each family is a TCondBasedNrn whose
// constructor puts its channel classes into the slots. Only the constructors
// differ; they read nothing but NaR_type from the record they are given.
#pragma once

#include "engine/object/neuron.h"

namespace hhlab {

class TCalmarNrn final : public TCondBasedNrn {
 public:
  TCalmarNrn(Session& s, const NeuronProperties& p);
};

class TPassiveNrn final : public TCondBasedNrn {
 public:
  TPassiveNrn(Session& s, const NeuronProperties& p);
};

}  // namespace hhlab
