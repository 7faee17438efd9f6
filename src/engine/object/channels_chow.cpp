/*
 * Sets the Chow Na and K gates to their steady values at the present voltage, the start that the
 * inline Current methods then advance.
 */
#include "engine/object/channels_chow.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TChowNa --------------------------------------------------------------

void TChowNa::SteadyState() {
  const ChowNaRates r = ChowNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m_inf;
  S().hh = r.h.inf;
}

// ---- TChowK ---------------------------------------------------------------

void TChowK::SteadyState() { S().nn = ChowKRatesAt(V_mV()).inf; }

}  // namespace hhlab
