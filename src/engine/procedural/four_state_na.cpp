/*
 * Builds the rate matrix of a four-state Na channel at u (mV), where K[i][j] is the rate from
 * state i to state j. It advances the occupancies by one explicit step and solves for their steady
 * state by Gaussian elimination. Both force the four occupancies to sum to 1.
 */
#include "engine/procedural/four_state_na.h"

#include "core/numeric.h"

namespace hhlab {

namespace {

// Transition rate 1/(a + 1/f), f = exp((u - b - s)/c) + 1/(d - a); the
// second term is absent for d = 888. It saturates at 1/a for large f and
// vanishes with f.
double TransitionRate(double u, double s, double a, double b, double c, double d) {
  double f = ExpClamp((u - b - s) / c);
  if (d != 888) f += 1 / (d - a);
  // This guards the 1/f below, and the rate is then 0.
  if (f == 0) return 0;
  return 1 / (a + 1 / f);
}

}  // namespace

NaRateMatrix FourStateNaRates(double u, double shift_mV) {
  NaRateMatrix K{};
  // The rate from state 0 to state 1 is a constant 3, whatever the voltage.
  K[0][1] = 3;
  K[0][2] = TransitionRate(u, shift_mV, 1.0 / 3, -51, -2, 888);
  K[0][3] = TransitionRate(u, shift_mV, 1.0 / 3, -57, -2, 888);
  K[1][2] = TransitionRate(u, shift_mV, 1, -53, -1, 100);
  K[2][0] = TransitionRate(u, shift_mV, 1.0 / 3, -42, 1, 888);
  K[2][3] = TransitionRate(u, shift_mV, 1, -60, -1, 100);
  K[3][0] = TransitionRate(u, shift_mV, 1.0 / 3, -51, 1, 888);
  return K;
}

void StepFourStateNa(NaOccupancies& P, const NaRateMatrix& K, double dt_ms) {
  // States are updated in place, so state k takes its inflow from the already updated states below
  // it.
  for (int k = 0; k < 3; ++k) {
    double in = 0, out = 0;
    for (int j = 0; j < 4; ++j) {
      if (j == k) continue;
      in += dt_ms * K[j][k] * P[j];
      out += dt_ms * K[k][j];
    }
    P[k] = P[k] + in - P[k] * out;
  }
  P[3] = 1 - P[0] - P[1] - P[2];
}

NaOccupancies FourStateNaSteadyState(const NaRateMatrix& K) {
  GaussMatrix A{};
  GaussVector b{};
  for (int k = 0; k < 3; ++k) {
    double out = 0;
    for (int j = 0; j < 4; ++j) {
      // Rows 1 to 3 of A are the balance of states 0 to 2, shifted to GaussSolve's 1-based
      // indices; row 4 is replaced by the normalisation.
      if (j != k) A[k + 1][j + 1] = K[j][k];
      out += K[k][j];
    }
    A[k + 1][k + 1] = -out;
  }
  for (int j = 1; j <= 4; ++j) A[4][j] = 1;
  b[4] = 1;
  const GaussVector x = GaussSolve(4, A, b);
  return {x[1], x[2], x[3], x[4]};
}

}  // namespace hhlab
