// Recorded samples: a text file per sample, resampled onto the run's time
// grid into column Smpl of SmplData.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"

namespace hhlab {

inline constexpr int kMaxSampleLines = 10000;   // lines read from a sample file
inline constexpr double kOneColumnStep = 0.05;  // file time units between one-column values
inline constexpr std::string_view kNoFile = "NoFile";

// Reads SmplFile[Smpl] (found as SamplePath says) into column Smpl, rows 0
// to min(NSteps, 10000): row j takes the file's value at time j dt / scx_Smpl
// + SmplShift (file units), interpolated linearly between the neighbouring
// lines and extended linearly beyond the first and last ones, times scy_Smpl.
// Throws an IO Error naming the file when it cannot be read, and an input
// Error with file and line for a line without the expected number(s), for a
// file without data and for scx_Smpl = 0. When a shipped recording stands
// in for a missing one, a line in Messages says so (once per file and load).
void ReadSample(Session& s);

// Where a sample file is read from, the same for every face of the program:
// a relative name beside the parameter file in use (its folder), or in the
// working directory when the built-in configuration is in use. A bare name
// missing there is taken from the shipped data folder when that folder has
// it; standIn then says so.
struct SampleLocation {
  std::string path;
  bool standIn = false;  // a shipped recording replaces the missing file
};
SampleLocation LocateSample(const Session& s, const std::string& name);
std::string SamplePath(const Session& s, const std::string& name);

// The same on text in memory; `file` names it in errors.
void ReadSampleText(Session& s, std::string_view text, const std::string& file);

// Column Smpl := 0 for rows 0 to min(NSteps, 10000).
void ClearSample(Session& s);

// Folds every sample 1..NSmpls (read with its own settings) into min and max,
// which keep their incoming values as starting points; then the current
// sample's settings and data are restored. When a read fails, Smpl is
// restored and the error propagates.
void SampleRange(Session& s, double& min, double& max);

}  // namespace hhlab
