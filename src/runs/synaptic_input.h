// Synaptic input as the pair (u, s) of the membrane equation and as the
// excitatory and inhibitory conductances (gE, gI) that produce it. An
// excitatory conductance reverses at 0 V and an inhibitory one at VK, so
//   gE (0 - V) + gI (VK - V) = u - s (V - VK)  with  u = -VK gE,  s = gE + gI.
// The noise of the conductances fluctuates gE and gI around their means, one
// update per time step.
#pragma once

#include "core/random_stream.h"

namespace hhlab {

struct UsPair {
  double u = 0;  // mA/cm^2
  double s = 0;  // mS/cm^2
};

struct Conductances {
  double gE = 0;  // mS/cm^2
  double gI = 0;  // mS/cm^2
};

// (gE, gI) producing the input (u - u0, s - s0) for the reversal VK (V).
Conductances ToConductances(double u, double s, double u0, double s0, double VK);
// (u, s) produced by (gE, gI), shifted by (u0, s0).
UsPair ToCurrents(double gE, double gI, double u0, double s0, double VK);

// The noisy conductances and the means they fluctuate around. gEMeanT and
// gIMeanT are the means of the present step (a firing clamp modulates them);
// gEMean and gIMean set the noise amplitude.
struct ConductanceNoise {
  double gEMean = 0, gIMean = 0;
  double gEMeanT = 0, gIMeanT = 0;
  double gE = 0, gI = 0;
};

// The noise of the input's time step.
struct NoiseSettings {
  double dt = 0;             // s
  double NoiseToSignal = 0;  // standard deviation over mean
  double tau_Noise = 0;      // s; 0 = white
};

// Noise state starting at the means of the input (u, s).
ConductanceNoise ConductanceNoiseAt(double u, double s, double VK);

// One step of the conductance noise, two fresh normal deviates of `random`:
// with tau_Noise != 0 each conductance follows an Ornstein-Uhlenbeck process
// toward its present mean (amplitude NoiseToSignal times the mean) and keeps
// the sign of that mean; with tau_Noise = 0 it is the mean plus white noise,
// its size clipped to ten times the mean.
void NoisyConductances(const NoiseSettings& n, RandomStream& random, ConductanceNoise& g);

}  // namespace hhlab
