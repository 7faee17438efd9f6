/*
 * Sets the gates of the Destexhe K, KM and T-type Ca channels and of the Kepecs KCa channel to
 * their steady values at the present voltage.
 */
#include "engine/object/channels_destexhe.h"

#include "engine/object/neuron.h"

namespace hhlab {

// ---- TDestexheK -----------------------------------------------------------

void TDestexheK::SteadyState() { S().nn = DestexheKRatesAt(V_mV()).inf; }

// ---- TDestexheKM ----------------------------------------------------------

void TDestexheKM::SteadyState() { S().nM = DestexheKMRatesAt(V_mV()).inf; }

// ---- TDestexheCaT ---------------------------------------------------------

void TDestexheCaT::SteadyState() {
  // Both T-type gates start at rest; Current then relaxes them each step.
  const DestexheCaTRates r = DestexheCaTRatesAt(V_mV());
  S().mCaT = r.m.inf;
  S().hCaT = r.h.inf;
}

// ---- TKepecsKCa -----------------------------------------------------------

void TKepecsKCa::SteadyState() { S().nKCa = KepecsKCaRatesAt(V_mV()).inf; }

}  // namespace hhlab
