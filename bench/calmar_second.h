// The run the whole-run benchmarks time: a squid-axon neuron in current clamp
// for 1 s (20000 steps) with a sustained 20 uA/cm^2 step, no sample, started
// as the program starts.
#pragma once

#include <filesystem>

#include "core/session.h"
#include "engine/object/presets.h"
#include "workbench/session_start.h"

namespace hhlab::bench {

inline void MakeCalmarSecond(Session& s) {
  StartSession(s, std::filesystem::temp_directory_path().string());
  s.NP.HH_type = "Calmar";
  SetNrnPars(s.NP);
  s.NP.IfBlockNa = s.NP.IfBlockK = s.NP.IfBlockPass = 0;
  s.NP.If_I_V_or_g = 2;
  s.inputs().samples.Smpl = 0;
  s.run.Iind = 546;  // pA on 2.73e-5 cm^2
  s.run.t_Iind = 2;
  s.run.t_IindShift = 0;
  s.SetTEnd(1.0);
}

}  // namespace hhlab::bench
