#include "engine/object/channel_ahp.h"

#include "engine/object/neuron.h"

namespace hhlab {

double TAHP::Fraction(double w, double, double) const { return w * Unblocked(P().IfBlockAHP); }

double TAHP::Current() {
  NeuronState& s = S();
  const GateRates r = AHPRates(V_mV());
  // Forward Euler, not the exponential update: it overshoots when 1000 dt > tau.
  s.wAHP += (1000.0 * dt() / r.tau) * (r.inf - s.wAHP);
  return Fraction(s.wAHP, 0, 0) * P().gAHP * (s.V - P().VK);
}

void TAHP::SteadyState() { S().wAHP = AHPRates(V_mV()).inf; }

}  // namespace hhlab
