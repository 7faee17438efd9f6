// How a run is driven: the time grid, the stimulus, the noise, the spike
// reset and the window settings a step reads. A value: built once per trial
// from the session's run values and settings (ProtocolOf), read-only during
// the trial; a sweep changes a copy per point.
#pragma once

#include <cstdint>

#include "core/settings.h"

namespace hhlab {

struct Protocol {
  // Time grid; NSteps = min(trunc(t_end / dt), 1e6).
  double dt = 0;     // s
  double t_end = 0;  // s
  int32_t NSteps = 0;
  int32_t n_Draw = 1;   // steps between drawn points (>= 1)
  int32_t n_Write = 1;  // steps between written lines (>= 1)

  // Stimulus: the injected current or clamp command inside the input window
  // (t_IindShift, t_IindShift + t_Iind], and the synaptic-type input terms.
  double Iind = 0;         // pA
  double Freq_Iind = 0;    // Hz, sine or pulse train
  double Vh = 0;           // V, voltage-clamp command
  double t_Iind = 0;       // s
  double t_IindShift = 0;  // s
  double uu = 0;           // mA/cm^2
  double ss = 0;           // mS/cm^2
  double tt = 0;           // mS/(cm^2 V)
  double tau1 = 100;       // ms, target of the burst gate during a spike (0 in the session means 100)

  // Noise of the injected current.
  NoiseKind noise = NoiseKind::Conductance;
  double NoiseToSignal = 0;
  double tau_Noise = 0;  // s; 0 = white

  // Spike reset: meander pulses of the firing clamp.
  ResetKind reset = ResetKind::ResetVoltage;
  double du_ResetField = -15;  // muA/cm^2
  double VminField = -70;      // mV
  double FC_freq = 0;          // Hz

  // Clamp command and comparison: the sample column, and whether the recorded
  // voltage is the command ("Vh=Vexp").
  int32_t Smpl = 0;
  bool VhEqVexp = false;
  double Vrev_g = 0;  // V, reversal of the conductance read-out

  // A fixed threshold of the threshold model ("Fix Threshold, mV:").
  bool FixThreshold = false;
  double FixThresholdValue = 14;  // mV
};

}  // namespace hhlab
