/*
 * Puts each Cummins channel's gates at their steady values for the present voltage. The fields
 * written are the ones that the inline Current methods in channels_cummins.h relax each step, so
 * these values are where the relaxation starts.
 */
#include "engine/object/channels_cummins.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TCumNa ---------------------------------------------------------------

void TCumNa::SteadyState() {
  // Uses the same threshold shift as TCumNa::Current, so the starting gates match the curves that
  // the step relaxes toward.
  const CumNaRates r = CumNaRatesAt(V_mV(), P().NaThreshShift);
  S().mm = r.m.inf;
  S().hh = r.h.inf;
  S().ii = r.i.inf;
}

// ---- TCumNaR --------------------------------------------------------------

void TCumNaR::SteadyState() {
  // The resurgent Na rates read the whole parameter record, not only a shift.
  const CumNaRRates r = CumNaRRatesAt(P(), V_mV());
  S().mmR = r.m.inf;
  S().hhR = r.h.inf;
}

// ---- TCumK ----------------------------------------------------------------

void TCumK::SteadyState() { S().nn = CumKRatesAt(V_mV()).inf; }

// ---- TCumKA ---------------------------------------------------------------

void TCumKA::SteadyState() {
  const CumKARates r = CumKARatesAt(V_mV());
  S().nA = r.n.inf;
  S().lA = r.l.inf;
}

// ---- TCumKD ---------------------------------------------------------------

void TCumKD::SteadyState() {
  const CumKDRates r = CumKDRatesAt(V_mV());
  S().xD = r.x.inf;
  S().yD = r.y.inf;
}

// ---- TCumCaT --------------------------------------------------------------

void TCumCaT::SteadyState() {
  const CumCaTRates r = CumCaTRatesAt(V_mV());
  S().mCaT = r.m.inf;
  S().hCaT = r.h.inf;
}

// ---- TCumCaH --------------------------------------------------------------

void TCumCaH::SteadyState() {
  const CumCaHRates r = CumCaHRatesAt(V_mV());
  S().mCaH = r.m.inf;
  S().hCaH = r.h.inf;
  S().kCaH = r.k.inf;
}

}  // namespace hhlab
