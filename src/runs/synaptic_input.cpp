/*
 * Converts the drive pair u, s into excitatory and inhibitory conductances and back, with
 * ToCurrents undoing ToConductances. It also adds per-step noise to those conductances, keeping
 * each one on the side of its mean's sign.
 */
#include "runs/synaptic_input.h"

#include <cmath>

#include "core/numeric.h"

namespace hhlab {

namespace {

// +1 for 0 too: a zero mean keeps its conductance non-negative.
double SignOf(double x) { return x < 0 ? -1.0 : 1.0; }

}  // namespace

Conductances ToConductances(double u, double s, double u0, double s0, double VK) {
  // With u0=0 and VK=-0.1, u=0.02 gives gE=0.2 and gI=s-0.2, and gE+gI always equals s-s0.
  const double gE = -(u - u0) / VK;
  return {gE, (u - u0) / VK + (s - s0)};
}

UsPair ToCurrents(double gE, double gI, double u0, double s0, double VK) { return {-VK * gE + u0, gE + gI + s0}; }

ConductanceNoise ConductanceNoiseAt(double u, double s, double VK) {
  const Conductances g = ToConductances(u, s, 0, 0, VK);
  ConductanceNoise n;
  n.gEMean = n.gEMeanT = n.gE = g.gE;
  n.gIMean = n.gIMeanT = n.gI = g.gI;
  return n;
}

void NoisyConductances(const NoiseSettings& n, RandomStream& random, ConductanceNoise& g) {
  const double hE = random.StandardNormal() * g.gEMean * n.NoiseToSignal;
  const double hI = random.StandardNormal() * g.gIMean * n.NoiseToSignal;
  // A nonzero tau_Noise relaxes each conductance toward its mean by dt/tau_Noise and adds a kick.
  // Otherwise each step draws afresh around the mean, capped at ten times its size.
  if (n.tau_Noise != 0) {
    const double relax = n.dt / n.tau_Noise;
    const double kick = std::sqrt(2 * n.dt / n.tau_Noise);
    g.gE += relax * (g.gEMeanT - g.gE) + kick * hE;
    g.gI += relax * (g.gIMeanT - g.gI) + kick * hI;
    // A conductance does not change sign: reflect at zero.
    g.gE = SignOf(g.gEMeanT) * std::abs(g.gE);
    g.gI = SignOf(g.gIMeanT) * std::abs(g.gI);
  } else {
    g.gE = SignOf(g.gEMeanT) * Min(10 * std::abs(g.gEMean), std::abs(hE + g.gEMeanT));
    g.gI = SignOf(g.gIMeanT) * Min(10 * std::abs(g.gIMean), std::abs(hI + g.gIMeanT));
  }
}

}  // namespace hhlab
