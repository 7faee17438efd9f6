// Afterhyperpolarisation K current, shared by the Calmar, Destexhe, Lyle and
// Cummins families: one voltage-gated slow gate wAHP, I = gAHP w (V - VK).
//
// Rate functions only: both engines evaluate them (the channel classes of
// engine/object, the procedural currents of engine/procedural).
#pragma once

#include "core/neuron_properties.h"
#include "core/numeric.h"
#include "core/rate_forms.h"

namespace hhlab {

// Time constant (ms) and steady value of wAHP at x (mV).
inline GateRates AHPRates(double x_mV) {
  const double y = x_mV + 35;
  return {2000.0 / (3.3 * ExpClamp(y / 20) + ExpClamp(-y / 20)), 1.0 / (1.0 + ExpClamp(-y / 10))};
}

}  // namespace hhlab
