/*
 * Finds and parses the threshold-versus-dV/dt table of an engine family. ReadThresholdFile asks
 * LocateThresholdFile for a path (the working folder first, then the shipped data folder), loads
 * the whole text and passes it to ParseThresholdRows. The parser keeps rows whose column 2 is
 * positive and records their columns 5 and 6, the smallest column 2 and where column 4 peaks.
 * Lines that fail SixNumbers are counted and reported once to the messages log.
 */
#include "io/threshold_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "core/error.h"
#include "core/number_text.h"
#include "io/data_dir.h"
#include "io/text_file.h"

namespace hhlab {

namespace {

// The blanks that separate fields: " \t\r\v\f". A plain test per character,
// not a search of the set for each one: a table has a thousand numbers and is
// read before every run.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsBlankLine(std::string_view line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// The six blank-separated fields of a line as finite numbers; false for any
// other count or field.
bool SixNumbers(std::string_view line, std::array<double, 6>& c) {
  size_t n = 0;
  const size_t size = line.size();
  size_t pos = 0;
  while (true) {
    while (pos < size && IsBlank(line[pos])) ++pos;
    if (pos == size) break;
    size_t end = pos;
    while (end < size && !IsBlank(line[end])) ++end;
    // A seventh field fails the line before it is parsed; fewer than six fail at the return.
    if (n == c.size()) return false;
    std::string_view digits = line.substr(pos, end - pos);
    if (digits.front() == '+') digits.remove_prefix(1);
    const std::optional<double> v = ParseDouble(digits);
    if (!v || !std::isfinite(*v)) return false;
    c[n++] = *v;
    pos = end;
  }
  return n == c.size();
}

}  // namespace

std::string_view ThresholdFileName(Family family) {
  switch (family) {
    case Family::Lyle: return "set_VTh(dVdt)_Lyle.dat";
    case Family::Chow: return "set_VTh(dVdt)_Chow.dat";
    default: return {};
  }
}

std::optional<std::string> LocateThresholdFile(const Session& s, Family family) {
  namespace fs = std::filesystem;
  const std::string_view name = ThresholdFileName(family);
  if (name.empty()) return std::nullopt;
  std::error_code ec;
  const std::string local = s.PathInWorkDir(name);
  if (fs::exists(local, ec)) return local;
  const std::string shipped = ShippedDataRoot(s.DataDir);
  if (shipped.empty()) return std::nullopt;
  const std::string there = (fs::path(shipped) / std::string(name)).string();
  if (fs::exists(there, ec)) return there;
  return std::nullopt;
}

ThresholdRows ParseThresholdRows(std::string_view text) {
  ThresholdRows t;
  double c4Max = 0;
  std::array<double, 6> c{};
  int lineNo = 0;
  size_t pos = 0;
  // The cap counts kept rows, so text after the 2000th kept row is not read and its bad lines are
  // not counted.
  while (pos < text.size() && t.size() < kThresholdFileMaxRows) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (IsBlankLine(line)) continue;
    if (!SixNumbers(line, c)) {
      // Only the first skipped line's number is kept.
      if (t.skipped++ == 0) t.firstSkipped = lineNo;
      continue;
    }
    // Such rows are dropped without being counted as skipped.
    if (!(c[1] > 0)) continue;  // no second spike: the row carries no threshold
    const double tMs = c[1];
    t.tMin = t.size() == 0 ? tMs : std::min(t.tMin, tMs);
    // The >= lets ties move last forward: column 4 values 3, 5, 5, 4 give last = 2.
    if (t.size() == 0 || c[3] >= c4Max) {
      c4Max = c[3];
      t.last = t.size();
    }
    t.threshold.push_back(c[4]);
    t.dVdt.push_back(c[5]);
  }
  // Column 2 is in ms; tMin is stored in seconds, and stays 0 when no row was kept.
  t.tMin /= 1000;
  return t;
}

std::optional<ThresholdFile> ReadThresholdFile(Session& s, Family family) {
  namespace fs = std::filesystem;
  const std::optional<std::string> path = LocateThresholdFile(s, family);
  if (!path) return std::nullopt;
  std::error_code ec;
  // A folder with the table's name passes the existence check in LocateThresholdFile and is
  // refused here.
  if (!fs::is_regular_file(*path, ec)) throw IOError("the threshold table is not a file", *path);
  ThresholdFile f{*path, ParseThresholdRows(ReadTextFile(*path))};
  if (f.rows.skipped > 0)
    s.Log(Memo::Messages, *path + ":" + std::to_string(f.rows.firstSkipped) + ": " + std::to_string(f.rows.skipped) +
                              " line(s) skipped, expected six numbers per line");
  return f;
}

}  // namespace hhlab
