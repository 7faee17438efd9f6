/*
 * Holds the voltage-clamp protocol of each built-in Na and K recording as constant tables and
 * applies one sample's row to the session's run and sample settings. Sample 11 instead sets fixed
 * conductances. ApplyBuiltinSample uses the K table only for ion "K" and k in 1..7; otherwise it
 * uses the Na table for k in 1..10.
 */
#include "io/builtin_samples.h"

#include <array>
#include <string>

namespace hhlab {

namespace {

// Names for the VhFromRest column and for an entry that leaves the session's value as it was.
constexpr bool kFromRest = true;
constexpr bool kAbsolute = false;
constexpr std::nullopt_t kUnchanged = std::nullopt;

// Steps from rest (-60 mV) to -40 .. +20 mV; a short step of 1.16 ms; two
// pulses of 2.37 ms whose onsets are 3.85, 5.35 and 6.35 ms apart.
constexpr std::array<BuiltinSample, 10> kNa{{
    {1, "gNa-40.d", kFromRest, 0.02, 0.01, 0.05, 0.0, 0.001, 1.0 / 7},
    {2, "gNa-20.d", kFromRest, 0.04, 0.01, 0.05, 0.0, 0.001, 1},
    {3, "gNa-0.d", kFromRest, 0.06, 0.01, 0.05, 0.0, 0.001, 1},
    {4, "gNa+20.d", kFromRest, 0.08, 0.01, 0.05, 0.0, 0.001, 1},
    {5, "zero.d", kFromRest, 0, 0.01, 0.05, kUnchanged, 0.001, 0.05},
    {6, "gNa+0_step0_646ms.d", kFromRest, 0.06, 0.005, 0.0011628, 0.0, 0.0018, 0.5},
    {7, "gNa+0_inf.d", kFromRest, 0.06, 0.005, 0.05, 0.0, 0.0018, 1},
    {8, "gNa+0_2steps4_73ms_dt7_7ms.d", kFromRest, 0.06, 0.007, 0.00237, 259.74025974, 0.0005, 1.0 / 3},
    {9, "gNa+0_2steps4_73ms_dt10_7ms.d", kFromRest, 0.06, 0.01, 0.00237, 186.91588785, 0.0005, 1.0 / 3},
    {10, "gNa+0_2steps4_73ms_dt12_7ms.d", kFromRest, 0.06, 0.01, 0.00237, 157.48031496, 0.0005, 0.05},
}};

// Steps to absolute potentials, 4.68 ms long (tails follow), and two shorter
// steps to 0 mV.
constexpr std::array<BuiltinSample, 7> kK{{
    {1, "gK-40_step4_68ms.d", kAbsolute, -0.04, 0.01, 0.00468, 0.0, 0.001, 0.2},
    {2, "gK-20_step4_68ms.d", kAbsolute, -0.02, 0.01, 0.00468, 0.0, 0.001, 1},
    {3, "gK+0_step4_68ms.d", kAbsolute, 0, 0.01, 0.00468, 0.0, 0.001, 1},
    {4, "gK+20_step4_68ms.d", kAbsolute, 0.02, 0.01, 0.00468, 0.0, 0.001, 1},
    {5, "zero.d", kAbsolute, -0.06, 0.01, kUnchanged, kUnchanged, 0.001, 0.01},
    {6, "gK+0_step0_78ms.d", kAbsolute, 0, 0.01, 0.001404, 0.0, 0.0018, 1},
    {7, "gK+0_step2_12ms.d", kAbsolute, 0, 0.01, 0.003816, 0.0, 0.0018, 1},
}};

// Sample 11 only sets the conductances of the approximation window.
void ApplyApproximationConductances(Session& s) {
  NeuronProperties& P = s.NP;
  P.gNaR = 130;
  P.gK = 10;
  P.gL = 0.1;
  P.VL = -0.07;
  // Clears all three block flags; sample 11's file is recorded as "NoFile" rather than a path in
  // DataDir.
  P.IfBlockNaR = P.IfBlockK = P.IfBlockPass = 0;
  s.inputs().samples.SmplFile[11] = "NoFile";
}

void Apply(Session& s, const BuiltinSample& b) {
  s.inputs().samples.SmplFile[b.k] = s.DataDir + std::string(b.file);
  // With Vrest = -0.06, Na sample 1 gives Vh = -0.06 + 0.02 = -0.04, while K sample 1 takes -0.04
  // as given.
  s.run.Vh = b.VhFromRest ? s.NP.Vrest + b.Vh : b.Vh;
  s.SetTEnd(b.t_end);
  // Rows marked unchanged keep whatever t_Iind or Freq_Iind the previous sample set.
  if (b.t_Iind) s.run.t_Iind = *b.t_Iind;
  if (b.Freq_Iind) s.run.Freq_Iind = *b.Freq_Iind;
  s.inputs().samples.scx_Smpl = b.scx_Smpl;
  s.inputs().samples.sc_Simplex = b.sc_Simplex;
  s.inputs().samples.scy_Smpl = -1;
}

}  // namespace

std::span<const BuiltinSample> BuiltinNaSamples() { return kNa; }
std::span<const BuiltinSample> BuiltinKSamples() { return kK; }

void ApplyBuiltinSample(Session& s, int k, std::string_view ion) {
  // Sample 11 is checked before the ion, so it applies to both Na and K.
  if (k == 11) return ApplyApproximationConductances(s);
  // For ion "K", samples 8..10 fall through to the Na rows; any k outside 1..11 changes nothing.
  if (ion == "K" && k >= 1 && k <= static_cast<int>(kK.size())) return Apply(s, kK[k - 1]);
  if (k >= 1 && k <= static_cast<int>(kNa.size())) Apply(s, kNa[k - 1]);
}

}  // namespace hhlab
