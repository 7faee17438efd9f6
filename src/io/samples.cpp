#include "io/samples.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/error.h"
#include "io/load_sequence.h"
#include "io/text_file.h"
#include "io/value_text.h"

namespace hhlab {

namespace {

// Rows of column Smpl that a read or a clear fills.
int LastRow(const Session& s) { return std::clamp(s.run.NSteps, 0, kSampleRows - 1); }

void CheckColumn(const Session& s) {
  if (s.inputs().samples.Smpl < 0 || s.inputs().samples.Smpl >= kSampleCols)
    throw InputError("Sample number " + std::to_string(s.inputs().samples.Smpl) + " is outside 0..20");
}

// Folder relative sample names are resolved against.
std::string SampleFolder(const Session& s) {
  if (s.ParamFileName.empty()) return s.workDir;
  return std::filesystem::path(s.PathInWorkDir(s.ParamFileName)).parent_path().string();
}

void NoteStandIn(Session& s, const std::string& name, const std::string& shipped) {
  std::vector<std::string>& noted = s.logs.ShippedSamplesNoted;
  if (std::find(noted.begin(), noted.end(), name) != noted.end()) return;
  noted.push_back(name);
  s.Log(Memo::Messages, "Sample " + std::to_string(s.inputs().samples.Smpl) + ": " + name + " is not in " +
                            SampleFolder(s) + "; the shipped recording " + shipped + " stands in");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next blank-separated word of a line, consumed.
std::string_view NextWord(std::string_view& line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t j = i;
  while (j < line.size() && !IsBlank(line[j])) ++j;
  const std::string_view word = line.substr(i, j - i);
  line.remove_prefix(j);
  return word;
}

struct Recording {
  std::vector<double> X, Y;  // file time and value of lines 1..N, stored from index 0
};

Recording Parse(std::string_view text, const std::string& file, bool oneColumn) {
  Recording r;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size() && static_cast<int>(r.Y.size()) < kMaxSampleLines) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    std::string_view rest = line;
    const std::string_view first = NextWord(rest);
    if (first.empty()) continue;  // blank line
    const auto a = ParseDouble(first);
    if (!a) throw InputError("Expected a number, found '" + std::string(first) + "'", file, lineNo);
    if (oneColumn) {
      r.X.push_back(kOneColumnStep * static_cast<double>(r.Y.size() + 1));
      r.Y.push_back(*a);
      continue;
    }
    const std::string_view second = NextWord(rest);
    const auto b = ParseDouble(second);
    if (!b) {
      throw InputError(second.empty() ? std::string("Expected two numbers (time and value), found one")
                                      : "Expected a number, found '" + std::string(second) + "'",
                       file, lineNo);
    }
    r.X.push_back(*a);
    r.Y.push_back(*b);
  }
  return r;
}

}  // namespace

void ReadSampleText(Session& s, std::string_view text, const std::string& file) {
  CheckColumn(s);
  SampleSet& smp = s.inputs().samples;
  if (!(smp.scx_Smpl != 0) || !std::isfinite(smp.scx_Smpl))
    throw InputError("scx_Smpl must be a nonzero number to place the sample in time", file);
  const Recording r = Parse(text, file, smp.IfDataIn1column == 1);
  const int N = static_cast<int>(r.Y.size());
  if (N == 0) throw InputError("The sample file holds no data", file);

  // The interval of row j ends at the first line k >= 2 (1-based) whose time
  // exceeds x, or at the last line. That first line is also the first at
  // which the running maximum of the times exceeds x, and the running maximum
  // is sorted: a binary search finds it whatever the order of the times.
  std::vector<double> runningMax(r.X.begin() + 1, r.X.end());
  for (size_t i = 1; i < runningMax.size(); ++i) runningMax[i] = std::max(runningMax[i], runningMax[i - 1]);

  const int last = LastRow(s);
  for (int j = 0; j <= last; ++j) {
    double value = r.Y[0];  // one line: a constant
    if (N >= 2) {
      const double x = j * s.run.dt / smp.scx_Smpl + smp.SmplShift;
      const size_t above = static_cast<size_t>(
          std::upper_bound(runningMax.begin(), runningMax.end(), x) - runningMax.begin());
      const size_t k = std::min(above + 1, static_cast<size_t>(N - 1));  // 0-based index of line k
      const double span = r.X[k] - r.X[k - 1];
      const double w = span <= 1e-8 ? 0.0 : (x - r.X[k - 1]) / span;
      value = (1 - w) * r.Y[k - 1] + w * r.Y[k];
    }
    smp.at(j, smp.Smpl) = value * smp.scy_Smpl;
  }
}

void ReadSample(Session& s) {
  CheckColumn(s);
  const std::string& name = s.inputs().samples.SmplFile[s.inputs().samples.Smpl];
  if (name.empty()) throw InputError("Sample " + std::to_string(s.inputs().samples.Smpl) + " names no file");
  const SampleLocation at = LocateSample(s, name);
  if (at.standIn) NoteStandIn(s, name, at.path);
  ReadSampleText(s, ReadTextFile(at.path), at.path);
}

SampleLocation LocateSample(const Session& s, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path p(name);
  const std::string beside = (fs::path(SampleFolder(s)) / p).string();
  // A bare name missing there is looked up among the shipped recordings, so
  // that a parameter file (one written by a fit of the built-in
  // configuration, for one) can name them portably.
  std::error_code ec;
  if (p.is_absolute() || p.has_parent_path() || s.DataDir.empty() || fs::exists(beside, ec)) return {beside};
  const std::string shipped = (fs::path(s.DataDir) / p).string();
  if (fs::exists(shipped, ec)) return {shipped, true};
  return {beside};
}

std::string SamplePath(const Session& s, const std::string& name) { return LocateSample(s, name).path; }

void ClearSample(Session& s) {
  CheckColumn(s);
  const int last = LastRow(s);
  SampleSet& samples = s.inputs().samples;
  for (int j = 0; j <= last; ++j) samples.at(j, samples.Smpl) = 0;
}

namespace {

bool NamesAFile(const std::string& name) { return !name.empty() && name != kNoFile; }

// Reads the current sample, or clears it when it names no file.
void ReadOrClear(Session& s) {
  if (NamesAFile(s.inputs().samples.SmplFile[s.inputs().samples.Smpl])) {
    ReadSample(s);
  } else {
    ClearSample(s);
  }
}

}  // namespace

void SampleRange(Session& s, double& min, double& max) {
  CheckColumn(s);
  const int32_t current = s.inputs().samples.Smpl;
  struct Restore {
    Session& s;
    int32_t smpl;
    bool done = false;
    ~Restore() {
      if (!done) s.inputs().samples.Smpl = smpl;
    }
  } restore{s, current};

  const int32_t count = std::clamp(s.inputs().samples.NSmpls, 0, kSampleCols - 1);
  for (int32_t k = 1; k <= count; ++k) {
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    if (NamesAFile(s.inputs().samples.SmplFile[k])) {
      ReadSample(s);
      const int last = LastRow(s);
      for (int j = 0; j <= last; ++j) {
        min = std::min(min, s.inputs().samples.at(j, k));
        max = std::max(max, s.inputs().samples.at(j, k));
      }
    } else {
      ClearSample(s);
    }
  }
  s.inputs().samples.Smpl = current;
  restore.done = true;
  LoadSampleParameters(s);
  ReadOrClear(s);
}

}  // namespace hhlab
