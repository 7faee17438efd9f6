// Chow family kinetics (fast-spiking interneuron): instantaneous Na
// activation, Na inactivation and a delayed rectifier. u in mV; times in ms.
#pragma once

#include "core/rate_forms.h"

namespace hhlab {

// Na activation at u - shift (mV). The step shifts by 1000 NaThreshShift,
// the steady state at a run start by NaThreshShift itself.
inline double ChowNaMInf(double u, double shift_mV) { return Boltzmann(-0.08 * (u - shift_mV + 26)); }

inline GateRates ChowNaH(double u) { return {0.6 / (1 + ExpClamp(-0.12 * (u + 67))), Boltzmann(0.13 * (u + 38))}; }

inline GateRates ChowK(double u) { return {0.5 + 2 / (1 + ExpClamp(0.045 * (u - 50))), Boltzmann(-0.045 * (u + 10))}; }

}  // namespace hhlab
