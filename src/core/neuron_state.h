// The state record of a model neuron: detector phase, membrane potential and
// its derivatives, currents and every gate variable. Each neuron object holds
// one; the session's NV is the copy the run driver refreshes after every step
// (and the procedural engine's own state).
#pragma once

#include <cstdint>

namespace hhlab {

// States of the spike detector.
enum SpikePhase : int32_t {
  kPhaseIdle = 0,        // idle or falling
  kPhaseRising = 1,      // rising above the spike level
  kPhaseSpike = 2,       // spike registered in this step
  kPhaseWidthDone = 3,   // spike width measured in this step
};

struct NeuronState {
  int32_t phase = 0;
  double V = 0;         // V, soma
  double gSum = 0;      // mS/cm^2, sum of active conductances
  double Ca = 0;        // mM, intracellular Ca
  double Vold = 0;      // V at the start of the last step
  double Isum = 0;      // mA/cm^2, -(channel + leak currents) + injected
  double PSC = 0;       // pA, clamp or membrane current
  double Iden = 0;      // mA/cm^2, input to the dendrite
  double Isom = 0;      // mA/cm^2, input to the soma
  double Iden_old = 0;  // mA/cm^2
  double Isom_old = 0;  // mA/cm^2
  double VatE = 0;      // V, dendrite
  double dVdt = 0;      // V/s
  double d2Vdt2 = 0;    // V/s^2
  double VT = 0;        // V, threshold above Vrest; 100 = none
  double tSpike = 0;    // s, last registered spike; -888 = none yet
  double mmR = 0, hhR = 0;               // resurgent Na
  double mm = 0, nn = 0, hh = 0, ii = 0;  // Na activation, K activation, Na inactivation, Na slow inactivation
  double yK = 0;                          // K inactivation
  double nM = 0;                          // KM
  double nA = 0, lA = 0;                  // KA
  double mH = 0;                          // H
  double mCaH = 0, hCaH = 0, kCaH = 0;    // high-threshold Ca
  double nKCa = 0;
  double wAHP = 0;
  double mCaT = 0, hCaT = 0;  // T-type Ca
  double mBst = 0;
  double mNaP = 0;
  double xD = 0, yD = 0;  // KD

  bool operator==(const NeuronState&) const = default;
};

}  // namespace hhlab
