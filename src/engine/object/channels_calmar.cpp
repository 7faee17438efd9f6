/*
 * Sets the squid-type Na, K and resurgent Na gates to their steady values at the present voltage,
 * writing them into the neuron's state record. The rates are evaluated once per call, and only
 * their inf values are kept.
 */
#include "engine/object/channels_calmar.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TCalmarNa ------------------------------------------------------------

void TCalmarNa::SteadyState() {
  const TwoGateRates r = CalmarNaRates(P(), V_mV());
  S().mm = r.m.inf;
  S().hh = r.h.inf;
}

// ---- TCalmarK -------------------------------------------------------------

void TCalmarK::SteadyState() { S().nn = CalmarKRates(P(), V_mV()).inf; }

// ---- TCalmarNaR -----------------------------------------------------------

void TCalmarNaR::SteadyState() {
  const TwoGateRates r = ZastekNaRRates(P(), V_mV());
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

}  // namespace hhlab
