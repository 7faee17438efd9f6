// Four-state kinetic Na scheme of the Lyle family. State 0 is open; the
// occupancies P[0..3] sum to 1. K[a][b] is the rate (1/ms) from state a to
// state b at u (mV), shifted by s = 1000 NaThreshShift (mV).
#pragma once

#include <array>

namespace hhlab {

using NaRateMatrix = std::array<std::array<double, 4>, 4>;
using NaOccupancies = std::array<double, 4>;

NaRateMatrix FourStateNaRates(double u, double shift_mV);

// One explicit step of dt_ms: states 0, 1, 2 in turn, each seeing the ones
// already updated, then state 3 takes what is left so the sum stays 1.
void StepFourStateNa(NaOccupancies& P, const NaRateMatrix& K, double dt_ms);

// Occupancies at which every flux balances, by Gauss elimination.
NaOccupancies FourStateNaSteadyState(const NaRateMatrix& K);

}  // namespace hhlab
