// The order in which defaults, the model preset and the sections of a
// parameter file are applied.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/session.h"

namespace hhlab {

// Section markers of a parameter file.
inline constexpr std::string_view kCommonSection = "CommonParametersFromFile";
inline constexpr std::string_view kPhysSection = "HodgkinPhysParameters";
inline constexpr std::string_view kAfterPhysSection = "KeepParams=0";
inline constexpr std::string_view kFirstSampleSection = "ParametersFromFile";
inline constexpr std::string_view kEndOfFile = "end.";
inline constexpr int kMaxFileSamples = 19;  // samples a file can describe

// Start and end marker of sample k's section (1..19); empty for other k.
std::pair<std::string, std::string> SampleSectionMarkers(int k);

// Full load of s.ParamFileName (resolved against s.workDir): the defaults,
// the common section, the model preset of the HH_type now in force, the
// physical parameters, then the section after "KeepParams=0". The sample
// sections are read per sample by LoadSampleParameters. Errors of the reader
// propagate; what was set before them stays.
void LoadParameterFile(Session& s);

// Settings of sample s.inputs().samples.Smpl before it runs: its file section when a
// parameter file is in use, else the built-in data set's settings.
void LoadSampleParameters(Session& s);

}  // namespace hhlab
