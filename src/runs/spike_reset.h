// The action taken after each spike of a map point or a firing clamp: after
// the spike's peak, once the voltage falls below the reset level, either the
// voltage is put back at -60 mV, or a current pulse pulls the membrane down
// until it reaches Vmin. The meander modes drive their own current
// (MeanderPulse) and only use the arming here.
#pragma once

#include <cstdint>

#include "core/settings.h"

namespace hhlab {

struct SpikeResetSettings {
  ResetKind kind = ResetKind::ResetVoltage;
  double du_ResetField = -15;      // muA/cm^2, the pulse's current
  double VminField = -70;          // mV, the pulse ends below it
  double ResetAtSpikeField = -15;  // mV, the reset acts below it

  static SpikeResetSettings Of(const Settings& s) {
    return {s.reset, s.du_ResetField, s.VminField, s.ResetAtSpikeField};
  }
};

// The voltage a reset puts the membrane at, V.
inline constexpr double kResetVoltage = -0.06;

// One step after the spike measurement: phase is the measurement's phase
// (kPhaseSpike arms the reset), V the membrane voltage (V, set by a voltage
// reset), du_Reset the pulse current (mA/cm^2, added to the injected one),
// armed the reset's state carried from step to step.
void ResetAfterSpike(const SpikeResetSettings& r, int32_t phase, double& V, double& du_Reset, bool& armed);

}  // namespace hhlab
