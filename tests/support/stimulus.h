// The run's stimulus at time t for io tests that drive a neuron directly: the
// clamp command and the injected current density of a step or pulse-train
// protocol, without noise, meanders or "Vh=Vexp".
#pragma once

#include "core/session.h"

namespace hhlab::test {

// Vh during [t_IindShift, t_IindShift + t_Iind], else Vrest; with
// Freq_Iind > 0 and t_Iind < 5 ms, pulses of t_Iind at multiples of
// 1/Freq_Iind (counted from 0, at most 11).
double ClampCommandAt(const Session& s, double t);

// Iind / (Square 1e9) mA/cm^2 while 0 < t - t_IindShift <= t_Iind (a sine of
// that amplitude when Freq_Iind is not 0; pulses as above when Freq_Iind > 0
// and t_Iind < 5 ms).
double InjectedCurrentAt(const Session& s, double t);

}  // namespace hhlab::test
