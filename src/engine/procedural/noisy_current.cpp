/*
 * Advances a noisy input current by one step: an Ornstein-Uhlenbeck relaxation toward mean when
 * tau_Noise is nonzero, otherwise clipped white noise around mean.
 */
#include "engine/procedural/noisy_current.h"

#include <cmath>

#include "core/numeric.h"

namespace hhlab {

void NoisyCurrent(const RunContext& c, double& x, double mean, double scale) {
  const Protocol& run = c.protocol;
  const double h = c.run.random.StandardNormal() * scale * run.NoiseToSignal;
  if (run.tau_Noise != 0) {
    // With dt = 0.1 and tau_Noise = 1, x moves a tenth of the way to mean, plus sqrt(0.2) h of
    // noise.
    x += run.dt * (mean - x) / run.tau_Noise + std::sqrt(2 * run.dt / run.tau_Noise) * h;
  } else {
    const double limit = 10 * run.NoiseToSignal * scale;
    x = mean + Max(Min(limit, h), -limit);
  }
}

}  // namespace hhlab
