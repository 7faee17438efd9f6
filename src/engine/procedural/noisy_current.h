// Noise added to a current-type input, one update per time step.
#pragma once

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// Updates x in place with h = xi scale NoiseToSignal, xi a standard normal
// deviate of the session's generator. With tau_Noise != 0 x follows an
// Ornstein-Uhlenbeck process toward mean with correlation time tau_Noise (c);
// with tau_Noise = 0 x is mean plus white noise h, clipped to ten standard
// deviations.
void NoisyCurrent(const RunContext& c, double& x, double mean, double scale);
void NoisyCurrent(Session& s, double& x, double mean, double scale);

}  // namespace hhlab
