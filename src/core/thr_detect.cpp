/*
 * Flags a spike start when V exceeds Vthr and records the spike's time and interval. It first
 * clears the spike phase left by the previous step.
 */
#include "core/thr_detect.h"

#include "core/neuron_state.h"
#include "core/numeric.h"

namespace hhlab {

void ThrDetect(double t, double& ISI, const NeuronProperties& P, double& tSpike, int32_t& phase, double V,
               double Vthr, double d2Vdt2) {
  if (phase == kPhaseSpike) phase = kPhaseIdle;
  if (V <= Vthr) return;
  if (P.HH_type != "Passive") {
    const bool counts = (t - tSpike > P.dT_AP && d2Vdt2 < 1000) || t == tSpike;
    if (!counts) return;
  }
  phase = kPhaseSpike;
  if (t != tSpike) {
    // When tSpike is below 0, the interval is capped at t.
    ISI = Min(t - tSpike, t);
    tSpike = t;
  }
}

}  // namespace hhlab
