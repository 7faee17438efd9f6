/*
 * Runs one step of the reset after a spike: a spike phase arms it, and an armed reset acts only
 * once V falls below the reset level.
 */
#include "runs/spike_reset.h"

#include "core/neuron_state.h"

namespace hhlab {

void ResetAfterSpike(const SpikeResetSettings& r, int32_t phase, double& V, double& du_Reset, bool& armed) {
  if (r.kind == ResetKind::Nothing) return;
  if (phase == kPhaseSpike) armed = true;
  // The fields are in mV and V is in volts, hence the division by 1000; a NaN V fails the
  // comparison and returns.
  if (!armed || !(V < r.ResetAtSpikeField / 1000)) return;
  switch (r.kind) {
    case ResetKind::ResetVoltage:
      V = kResetVoltage;
      armed = false;
      break;
    case ResetKind::CurrentPulse:
      if (V > r.VminField / 1000) {
        du_Reset = r.du_ResetField / 1000;
      } else {
        du_Reset = 0;
        armed = false;
      }
      break;
    case ResetKind::MeandersExceptApexes:
    case ResetKind::Meanders:
      armed = false;
      break;
    case ResetKind::Nothing: break;
  }
}

}  // namespace hhlab
