// The object engine's channels of the AHP kinetics; the kinetics, their
// units and conventions are in engine/kinetics/ahp.h.
#pragma once

#include "engine/kinetics/ahp.h"
#include "engine/object/channel.h"
#include "engine/object/neuron.h"

namespace hhlab {

class TAHP final : public TChannel {
 public:
  using TChannel::TChannel;
  double Current() override;
  double Fraction(double w, double, double) const override;
  void SteadyState() override;
};

// Per-step members, defined here so that a family's step (membrane_step.h)
// inlines them.

inline double TAHP::Fraction(double w, double, double) const { return w * Unblocked(P().IfBlockAHP); }

inline double TAHP::Current() {
  NeuronState& s = S();
  const GateRates r = AHPRates(V_mV());
  // Forward Euler, not the exponential update: it overshoots when 1000 dt > tau.
  s.wAHP += (1000.0 * dt() / r.tau) * (r.inf - s.wAHP);
  return Fraction(s.wAHP, 0, 0) * P().gAHP * (s.V - P().VK);
}

}  // namespace hhlab
