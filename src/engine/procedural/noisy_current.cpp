#include "engine/procedural/noisy_current.h"

#include <cmath>

#include "core/numeric.h"

namespace hhlab {

void NoisyCurrent(Session& s, double& x, double mean, double scale) {
  const RunGlobals& run = s.run;
  const double h = s.StandardNormal() * scale * run.NoiseToSignal;
  if (run.tau_Noise != 0) {
    x += run.dt * (mean - x) / run.tau_Noise + std::sqrt(2 * run.dt / run.tau_Noise) * h;
  } else {
    const double limit = 10 * run.NoiseToSignal * scale;
    x = mean + Max(Min(limit, h), -limit);
  }
}

}  // namespace hhlab
