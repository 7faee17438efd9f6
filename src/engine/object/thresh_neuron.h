// The threshold neuron: a conductance-based neuron of its family without the
// Na current, whose spikes are a dynamic threshold and a stereotyped template.
// Between spikes it integrates the K-type, Ca, H and leak currents like any
// TCondBasedNrn; when V crosses Vrest + VT (VT from the threshold module, a
// function of dV/dt and of the time since the last spike) a spike is
// registered, and for dT_AP the voltage is held at Vreset and the K-type gates
// at their post-spike values.
#pragma once

#include "core/family.h"
#include "engine/object/neuron.h"

namespace hhlab {

class TThreshNrn final : public TCondBasedNrn {
 public:
  // Slots by p.HH_type; the Na slot stays empty.
  TThreshNrn(const NeuronBinding& b, const NeuronProperties& p);

  void Step(double uDen, double sDen, double uSom, double sSom, double tt, double Iinj,
            double Vcmd) override;

 protected:
  void PropertiesChanged() override;

 private:
  // The stereotyped spike, l (s) after its start.
  void SpikeTemplate(double l);

  Family family_ = Family::Unknown;
};

}  // namespace hhlab
