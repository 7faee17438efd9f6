/*
 * Reads a recorded trace onto a time grid through the sample reader, run on a throwaway Session.
 * GridOf copies a session's sample settings and time step into a RecordingGrid. ReadRecordingText
 * loads that grid into the scratch session, reads the text into its column 1 and copies the rows
 * back out. ReadRecordingFile only adds reading the file first.
 */
#include "io/recording.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "io/samples.h"
#include "io/text_file.h"

namespace hhlab {

RecordingGrid GridOf(const Session& s, int lastRow) {
  const SampleSet& smp = s.inputs().samples;
  return {.dt = s.run.dt,
          .rows = std::clamp(lastRow, 0, kSampleRows - 1) + 1,
          .IfDataIn1column = smp.IfDataIn1column,
          .scx_Smpl = smp.scx_Smpl,
          .scy_Smpl = smp.scy_Smpl,
          .SmplShift = smp.SmplShift};
}

std::vector<double> ReadRecordingText(std::string_view text, const std::string& file, const RecordingGrid& g) {
  // Written as !(dt > 0) so that a NaN step is rejected as well.
  if (!(g.dt > 0) || !std::isfinite(g.dt))
    throw InputError("The time step must be a positive number to place a recording in time", file);
  const int rows = std::clamp(g.rows, 1, kSampleRows);
  // The sample reader on a scratch session of its own: one parser and one
  // resampling rule for every recorded trace of the program.
  Session scratch;
  scratch.run.dt = g.dt;
  // The reader fills rows up to NSteps, so rows - 1 makes it fill exactly rows 0 .. rows - 1.
  scratch.run.NSteps = rows - 1;
  SampleSet& smp = scratch.inputs().samples;
  smp.Smpl = 1;
  smp.IfDataIn1column = g.IfDataIn1column;
  smp.scx_Smpl = g.scx_Smpl;
  smp.scy_Smpl = g.scy_Smpl;
  smp.SmplShift = g.SmplShift;
  ReadSampleText(scratch, text, file);
  std::vector<double> out(static_cast<size_t>(rows));
  // Column 1 is the one selected by Smpl = 1 above.
  for (int j = 0; j < rows; ++j) out[static_cast<size_t>(j)] = smp.at(j, 1);
  return out;
}

std::vector<double> ReadRecordingFile(const std::string& path, const RecordingGrid& g) {
  return ReadRecordingText(ReadTextFile(path), path, g);
}

}  // namespace hhlab
