// Reversal potentials that the kinetics fix rather than the parameter record.
#pragma once

namespace hhlab {

// Ca reversal of the CaH and CaT channels where the kinetics fix it, V.
inline constexpr double kVCa = 0.12;

}  // namespace hhlab
