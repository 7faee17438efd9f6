// State of the procedural engine besides the neuron state record: the current
// densities of the last step, the four-state Na occupancies, the gate time
// constants shown by the activation curves and the threshold model's state;
// and the kinetics chosen for a run (a part of its Model).
#pragma once

#include <array>
#include <cstdint>

#include "core/family.h"

namespace hhlab {

// Threshold model state: its voltage and the gates it integrates.
struct ThrStateRec {
  double V = 0, VatE = 0;
  double nn = 0, yK = 0, nA = 0, lA = 0, xD = 0, yD = 0, mH = 0, wAHP = 0, nM = 0;
  bool operator==(const ThrStateRec&) const = default;
};

// Kinetics of the slow (resurgent) Na current.
enum class SlowNaKind : int32_t {
  Generic,  // m^3 h with the four-coefficient rate forms (NaR_type "Zastek" and any other value)
  Cummins,  // m h, every rate in the inverse form (NaR_type "Cummins", every family)
  Lyle,     // m^2 h^3, FoverRT-scaled rates, reversal VNa (Lyle family unless NaR_type is "Cummins")
};

// Compartments of the membrane update, from HH_order.
enum class Compartments : int32_t { OnePoint, TwoPoints, None };

// Family, slow-Na kinetics and compartments, resolved from the record's
// strings once per run (PrepareRun) so that no step compares strings.
struct ProceduralDispatch {
  bool resolved = false;
  Family family = Family::Unknown;
  SlowNaKind slowNa = SlowNaKind::Generic;
  Compartments order = Compartments::None;
  bool operator==(const ProceduralDispatch&) const = default;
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
