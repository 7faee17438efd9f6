// Per-sample settings of the built-in data set (no parameter file loaded):
// the voltage-clamp protocol of each recording and how it is compared.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/session.h"

namespace hhlab {

struct BuiltinSample {
  int k;                      // sample number
  std::string_view file;      // in DataDir
  bool VhFromRest;            // Vh = Vrest + Vh (else Vh as given)
  double Vh;                  // V
  double t_end;               // s
  std::optional<double> t_Iind;     // s; none = unchanged
  std::optional<double> Freq_Iind;  // Hz; none = unchanged
  double scx_Smpl;            // s per time unit of the file
  double sc_Simplex;
};

// Samples 1..10 for the sodium fit.
std::span<const BuiltinSample> BuiltinNaSamples();
// Samples 1..7 for the potassium fit (8..10 are the sodium ones).
std::span<const BuiltinSample> BuiltinKSamples();

// The built-in settings of sample k for the fit choice `ion` ("K"; anything
// else is "Na"): the row of the tables above (scy_Smpl := -1 with every row),
// or for sample 11 the conductances the approximation window sets. Other k
// change nothing. t_end goes through SetTEnd.
void ApplyBuiltinSample(Session& s, int k, std::string_view ion);

}  // namespace hhlab
