// Choices made in the windows that computations read. They are plain values
// here so that the command line, parameter files and tests set them exactly as
// the windows do.
#pragma once

#include <cstdint>
#include <string>

namespace hhlab {

// The main window's noise list.
enum class NoiseKind : int32_t { Conductance = 0, Current = 1 };

// The main window's spike-reset list.
enum class ResetKind : int32_t {
  Nothing = 0,
  ResetVoltage = 1,
  CurrentPulse = 2,
  MeandersExceptApexes = 3,
  Meanders = 4,
};

struct Settings {
  NoiseKind noise = NoiseKind::Conductance;
  bool VhEqVexp = false;                     // "Vh=Vexp": the recorded voltage is the clamp command
  ResetKind reset = ResetKind::ResetVoltage;
  double du_ResetField = -15;                // " du_Reset, muA/cm^2:"
  double VminField = -70;                    // " Vmin", mV
  double ResetAtSpikeField = -15;            // "Reset at spike, mV"
  double Tolerance = 0;                      // "Tolerance=" of the simplex
  std::string FitIon = "Na";                 // "Fit sodium or potassium?": "Na" or "K"
  bool FixThreshold = false;                 // "Fix Threshold, mV:" ticked
  double FixThresholdValue = 14;             // its field, mV
  bool FitPictureToExpData = false;          // main-menu check
  bool NoCleaning = false;                   // main-menu check
  int32_t VarToWrite = -1;                   // index of the "Var to write" item, -1 = none

  // Current sweeps (frequency-current and adaptation windows).
  double FI_Iind_max = 400;   // pA
  double FI_Iind_step = 4;    // pA
  double Ad_Iind_max = 400;   // pA
  double Ad_Iind_step = 8;    // pA
  bool IfNoise = false;       // white-noise current in the frequency-current trials
  double sgm_V = 2;           // mV, standard deviation of the membrane noise it causes
  uint64_t seed = 1;          // a sweep's points derive their random streams from it
};

}  // namespace hhlab
