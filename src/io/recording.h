// A recorded trace read onto a run's time grid on its own, apart from the
// session's sample table: the recordings an analysis compares a whole series
// of protocols with (one file per protocol) are read once, before the trials
// run, and each trial reads only its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace hhlab {

// Where the rows of a recording lie in time, and the file's units: the sample
// settings of a session (IfDataIn1column, scx_Smpl, scy_Smpl, SmplShift) and
// its time step.
struct RecordingGrid {
  double dt = 0;           // s between rows
  int rows = 0;            // rows 0 .. rows - 1 (at most kSampleRows)
  int IfDataIn1column = 0; // 1: the file holds values only
  double scx_Smpl = 0;     // file time unit -> s
  double scy_Smpl = 0;     // file value unit -> model unit
  double SmplShift = 0;    // time offset, file units
};

// The grid of rows 0 .. lastRow (clamped to the sample table) with s's sample
// settings and time step.
RecordingGrid GridOf(const Session& s, int lastRow);

// The text as a sample file is read (samples.h: linear interpolation between
// lines, linear extension beyond them), one value per row of the grid (a grid
// longer than the sample table, kSampleRows, is cut to it). Throws
// an input Error with file and line for text that is not a recording, and for
// a grid that places nothing in time (scx_Smpl = 0, dt <= 0).
std::vector<double> ReadRecordingText(std::string_view text, const std::string& file, const RecordingGrid& g);

// The same on a file; an IO Error when it cannot be read.
std::vector<double> ReadRecordingFile(const std::string& path, const RecordingGrid& g);

}  // namespace hhlab
