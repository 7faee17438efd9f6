// State of the procedural engine besides the neuron state record: the current
// densities of the last step, the four-state Na occupancies, the gate time
// constants shown by the activation curves, and the threshold model's state.
#pragma once

#include <array>

namespace hhlab {

// Threshold model state: its voltage and the gates it integrates.
struct ThrStateRec {
  double V = 0, VatE = 0;
  double nn = 0, yK = 0, nA = 0, lA = 0, xD = 0, yD = 0, mH = 0, wAHP = 0, nM = 0;
  bool operator==(const ThrStateRec&) const = default;
};

struct ProceduralState {
  // Current densities of the last step, mA/cm^2, positive outward: g (V - E).
  double INaR = 0, INA = 0, IK = 0, IKM = 0, IKA = 0, IKD = 0, ICaH = 0, ICaT = 0;
  double IKCa = 0, IH = 0, IAHP = 0, IBst = 0, INaP = 0;
  std::array<double, 4> NaStates{};  // four-state Na occupancies; state 0 is open
  double tau_mm = 0, tau_hh = 0, tau_ii = 0;  // ms, at the present V
  double Iin = 0;  // mA/cm^2, input term of the last step
  ThrStateRec ThrState;
};

}  // namespace hhlab
