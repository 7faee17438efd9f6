// The threshold-versus-dV/dt files "set_VTh(dVdt)_Lyle.dat" and
// "set_VTh(dVdt)_Chow.dat": where they are found and their rows. They are the
// file the threshold analysis writes ("VTh(tAP).dat") under another name:
// lines of six numbers, of which column 2 (the time since the previous spike,
// ms; 0 when the current gave no second spike) marks the usable rows, column 4
// (the rate of rise at the second spike) reaches its largest value at the last
// usable row, column 5 is the threshold (mV above rest) and column 6 the rate
// of rise dV/dt (V/s) at which it holds. Columns 1 and 3 are not used.
//
// One reader serves both engines; each builds its own table from the rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/family.h"
#include "core/session.h"

namespace hhlab {

inline constexpr size_t kThresholdFileMaxRows = 2000;  // kept rows read from a file

// The rows a file keeps, in file order.
struct ThresholdRows {
  std::vector<double> threshold;  // mV above rest (column 5)
  std::vector<double> dVdt;       // V/s (column 6)
  double tMin = 0;                // s: the smallest column 2 of the kept rows
  size_t last = 0;                // the last kept row where column 4 reaches its running maximum
  size_t skipped = 0;             // non-blank lines that did not hold six finite numbers
  int firstSkipped = 0;           // line number of the first of them
  size_t size() const { return threshold.size(); }
};

// "set_VTh(dVdt)_Lyle.dat" or "set_VTh(dVdt)_Chow.dat"; empty for a family
// without a table.
std::string_view ThresholdFileName(Family family);

// Where the table of `family` is read from: the working folder first, then
// the shipped data folder (ShippedDataRoot of s.DataDir). nullopt when
// neither has the file or the family has no table.
std::optional<std::string> LocateThresholdFile(const Session& s, Family family);

// The rows of a file's text, read with "." as the decimal point whatever the
// locale. A row is kept when its column 2 is > 0, up to 2000 kept rows; blank
// lines are ignored and other lines that do not hold six finite numbers are
// skipped and counted. Never throws.
ThresholdRows ParseThresholdRows(std::string_view text);

// The rows of the file found by LocateThresholdFile, and the path read;
// nullopt when there is none. Skipped lines are noted once per read in the
// messages log, with the file and the first one's line. Throws an IO
// Error naming the file when it exists but cannot be read.
struct ThresholdFile {
  std::string path;
  ThresholdRows rows;
};
std::optional<ThresholdFile> ReadThresholdFile(Session& s, Family family);

}  // namespace hhlab
