// What the Hodgkin-Huxley approximation window does to the session apart from
// the fit itself (fit/approximation.h): its two pages' entry settings, the
// values of its file buttons, and the injected current shown as a density.
#pragma once

#include "core/session.h"

namespace hhlab {

// Entering the coefficient page: the curves are shown from the first one.
void EnterCoefficientPage(Session& s);

// Entering the spike page: current clamp with the K and leak currents on, a
// 100 ms current step in a 50 ms run, 300 pA when no current was set, no
// sample, no stimulus frequency.
void EnterSpikePage(Session& s);

// "Set parameters from file": the built-in configuration with its fitted slow
// Na and K constants installed again (KeepParams := 0), no sample.
void SetApproxFromFile(Session& s);

// "Set gNa, gK, gL, VL from file": the conductances of the spike experiments
// (built-in sample 11, or the loaded file's eleventh sample section), then the
// run preparation; no sample afterwards.
void SetApproxSpikeConductances(Session& s);

// The spike page's " I injected" field: Iind (pA) over the membrane area,
// in uA/cm^2 (Iind / (Square x 1e6)).
double InjectedDensityShown(const Session& s);
// Throws an input Error for a value that is not finite.
void SetInjectedDensityShown(Session& s, double uA_per_cm2);

}  // namespace hhlab
