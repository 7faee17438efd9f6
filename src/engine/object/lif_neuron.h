// The leaky integrate-and-fire neuron: one passive compartment with the
// synaptic-type inputs and the injected current, the dynamic threshold of the
// threshold module, an instantaneous reset to Vreset and an absolute
// refractory period tau_abs. It has no channels.
#pragma once

#include "core/family.h"
#include "engine/object/neuron.h"

namespace hhlab {

class TLIFNrn final : public TNeuron {
 public:
  explicit TLIFNrn(const NeuronBinding& b) : TNeuron(b) {}

  // V := Vrest, phase := 0; tSpike keeps its creation value 0.
  void Init() override;
  // tt and Vcmd are not used: no voltage-dependent input, no voltage clamp.
  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;

 protected:
  void PropertiesChanged() override { family_ = FamilyOf(P.HH_type); }

 private:
  Family family_ = Family::Unknown;
};

}  // namespace hhlab
