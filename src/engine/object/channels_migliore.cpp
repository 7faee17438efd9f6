/*
 * Sets the Migliore Na gates m, h and i and the K gate n to their steady values, the start that
 * the inline Current methods relax from.
 */
#include "engine/object/channels_migliore.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TMigliNa -------------------------------------------------------------

void TMigliNa::SteadyState() {
  const MigliNaRates r = MigliNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m.inf;
  S().hh = r.h.inf;
  S().ii = r.i.inf;
}

// ---- TMigliK --------------------------------------------------------------

void TMigliK::SteadyState() { S().nn = MigliKRatesAt(V_mV()).inf; }

}  // namespace hhlab
