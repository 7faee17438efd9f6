#include "core/thr_detect.h"

#include "core/numeric.h"

namespace hhlab {

void ThrDetect(Session& s, const NeuronProperties& P, double& tSpike, int32_t& phase, double V,
               double Vthr, double d2Vdt2) {
  const double t = s.t();
  if (phase == kPhaseSpike) phase = kPhaseIdle;
  if (V <= Vthr) return;
  if (P.HH_type != "Passive") {
    const bool counts = (t - tSpike > P.dT_AP && d2Vdt2 < 1000) || t == tSpike;
    if (!counts) return;
  }
  phase = kPhaseSpike;
  if (t != tSpike) {
    s.meas.ISI = Min(t - tSpike, t);
    tSpike = t;
  }
}

}  // namespace hhlab
