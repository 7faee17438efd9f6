#include "io/load_sequence.h"

#include "engine/object/presets.h"
#include "io/builtin_samples.h"
#include "io/defaults.h"
#include "io/param_file.h"

namespace hhlab {

namespace {

std::string SampleMarker(int k) {
  std::string marker(kFirstSampleSection);
  if (k > 1) marker += std::to_string(k);
  return marker;
}

}  // namespace

std::pair<std::string, std::string> SampleSectionMarkers(int k) {
  if (k < 1 || k > kMaxFileSamples) return {};
  return {SampleMarker(k), k == kMaxFileSamples ? std::string(kEndOfFile) : SampleMarker(k + 1)};
}

void LoadParameterFile(Session& s) {
  SetDefaultParameters(s);
  ReadSection(s, s.ParamFileName, kCommonSection, kPhysSection);
  SetNrnPars(s.NP);
  ReadSection(s, s.ParamFileName, kPhysSection, kAfterPhysSection);
  s.RecomputeSteps();
  ReadSection(s, s.ParamFileName, kAfterPhysSection, kFirstSampleSection);
}

void LoadSampleParameters(Session& s) {
  const int k = s.inputs().samples.Smpl;
  if (s.ParamFileName.empty()) {
    ApplyBuiltinSample(s, k, s.settings.FitIon);
    return;
  }
  const auto [start, end] = SampleSectionMarkers(k);
  if (!start.empty()) ReadSection(s, s.ParamFileName, start, end);
}

}  // namespace hhlab
