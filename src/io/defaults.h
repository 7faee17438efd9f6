// The values the system starts from and the built-in configuration.
#pragma once

#include "core/session.h"

namespace hhlab {

// Time step 5e-5 s and the sample defaults (one sample, file times in ms,
// values sign-flipped).
void SetRunDefaults(Session& s);

// Everything a parameter-file load starts from: drawing and stimulus
// settings, the "Migliore" model in current clamp with its preset, then
// SetRunDefaults.
void SetDefaultParameters(Session& s);

// The built-in configuration (menu item "Default"): the slow Na current of
// the squid-axon model under voltage clamp with the Na conductance read out,
// compared with the ten samples of the built-in data set. With KeepParams = 0
// the slow Na and K constants of the built-in fit are installed (and the fit's
// lower bounds of b1NaR and b3NaR opened to 0); with KeepParams = 1 the
// current constants are kept across the model preset.
void SetDefaultConfiguration(Session& s);

}  // namespace hhlab
