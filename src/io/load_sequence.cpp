#include "io/load_sequence.h"

#include <optional>
#include <string_view>
#include <vector>

#include "engine/object/presets.h"
#include "io/builtin_samples.h"
#include "io/defaults.h"
#include "io/param_file.h"
#include "io/param_set.h"
#include "io/param_table.h"

namespace hhlab {

namespace {

// Present value of the parameter an assignment "NAME=VALUE" sets; empty for
// an operation, which has no value to compare.
std::optional<std::string> OverriddenValue(const Session& s, std::string_view assignment) {
  const ParamInfo* p = FindParam(assignment.substr(0, assignment.find('=')));
  if (!p || p->kind == ParamKind::Action) return std::nullopt;
  return ParamValueText(*p, s);
}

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
  s.logs.ShippedSamplesNoted.clear();
  SetDefaultParameters(s);
  // One read for the three sections: they come from the same contents even
  // if the file changes meanwhile (no section names another file or folder).
  const ParamFileText f = ReadParamFileText(s, s.ParamFileName);
  ReadSectionText(s, f.text, f.path, kCommonSection, kPhysSection);
  SetNrnPars(s.NP);
  ReadSectionText(s, f.text, f.path, kPhysSection, kAfterPhysSection);
  s.RecomputeSteps();
  ReadSectionText(s, f.text, f.path, kAfterPhysSection, kFirstSampleSection);
}

void LoadSampleParameters(Session& s) {
  // The command line's assignments win over a sample's own settings: those
  // that the sample's settings change are applied again. An assignment whose
  // value the sample leaves alone is not, so that a fit can move it.
  std::vector<std::optional<std::string>> before;
  before.reserve(s.setOverrides.size());
  for (const std::string& a : s.setOverrides) before.push_back(OverriddenValue(s, a));

  const int k = s.inputs().samples.Smpl;
  if (s.ParamFileName.empty()) {
    ApplyBuiltinSample(s, k, s.settings.FitIon);
  } else {
    const auto [start, end] = SampleSectionMarkers(k);
    if (!start.empty()) ReadSection(s, s.ParamFileName, start, end);
  }

  for (size_t i = 0; i < s.setOverrides.size(); ++i)
    if (OverriddenValue(s, s.setOverrides[i]) != before[i]) SetParameterAssignment(s, s.setOverrides[i]);
}

}  // namespace hhlab
