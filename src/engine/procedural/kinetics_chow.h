// Chow-family Na activation at a run start. The step's Na and K gates are the
// object engine's (channels_chow.h), whose activation reads NaThreshShift in V
// (1000 NaThreshShift mV); the steady state of a run start reads the same
// value as mV.
#pragma once

#include "core/rate_forms.h"

namespace hhlab {

// Na activation at u (mV) shifted by shift_mV.
inline double ChowNaMRestInf(double u, double shift_mV) { return Boltzmann(-0.08 * (u - shift_mV + 26)); }

}  // namespace hhlab
