// Kinetics of the Calmar family's delayed rectifier in the procedural engine.
//
// The procedural engine computes the fast Na of Calmar and Destexhe, the slow
// Na variants and every kinetics the two engines share with the object
// engine's rate functions (engine/kinetics/*.h). What is its own is
// here and in kinetics_migliore.h, kinetics_chow.h and kinetics_common.h.
#pragma once

#include "core/rate_forms.h"
#include "engine/procedural/rate_helpers.h"

namespace hhlab {

// Squid delayed rectifier at u' = V[mV] - Vshift, with the fixed coefficients
// of the squid axon (the object engine reads a1K..b3K from the record).
inline GateRates CalmarKGate(double uShifted) {
  return FromAlphaBeta(0.01 * Vtrap(10, 10 - uShifted), 0.125 * ExpClamp(-uShifted / 80));
}

}  // namespace hhlab
