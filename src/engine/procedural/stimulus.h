// The stimulus of a run as a function of time: the injected current, the
// voltage-clamp command and the meander pulses of the firing clamp.
#pragma once

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// Injected current density (mA/cm^2) at t. Inside the window
// (t_IindShift, t_IindShift + t_Iind]: Iind (pA), or a sine of amplitude Iind
// at Freq_Iind, plus current noise when the noise list is at "noise-current".
// A pulse train instead when Freq_Iind > 0 and t_Iind < 5 ms: pulses of
// t_Iind at Freq_Iind from t_IindShift, eleven at most. Also updates du_Reset
// through MeanderPulse.
double InjectedCurrent(const RunContext& c);
double InjectedCurrent(Session& s);

// The current the protocol asks to inject at t (pA), without noise or
// meanders: the step or sine in the input window, or the pulse train. What
// the current chart draws; InjectedCurrent adds the noise.
double CommandCurrent(const Protocol& p, double t);

// Clamp command (V) at time (c): the recorded sample (mV) when "Vh=Vexp" is
// ticked; Vh during the input window or the pulses of a train (counted from
// time 0); Vrest otherwise.
double ClampCommand(const RunContext& c, double time);
double ClampCommand(const Session& s, double time);

// In the two meander reset modes with "Freq. hold" > 0: a current step of
// -du_Reset field at every period, reversed 1 ms later, cut when V falls
// below the Vmin field; "Meanders except apexes" also trims it at the
// WidthLevel crossing. Writes du_Reset.
void MeanderPulse(const RunContext& c);
void MeanderPulse(Session& s);

}  // namespace hhlab
