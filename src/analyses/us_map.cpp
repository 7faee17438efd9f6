/*
 * Computes the (u, s) map as a sweep task, writes and draws each point as it comes back, and joins
 * slice files into a whole map. RunUSMap prepares the model once, writes the tag and header, and
 * hands a MapTask to the sweep executor. Its workers fill rows by slice-local index, one at a time
 * or several through a MapBatchRunner. Consume passes each row with its grid index to the writing
 * consumer, and the file is committed after the executor returns.
 */
#include "analyses/us_map.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "analyses/map_batch.h"
#include "analyses/map_point.h"
#include "analyses/sweep.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/numeric.h"
#include "io/column_file.h"
#include "io/text_file.h"
#include "runs/synaptic_input.h"

namespace hhlab {

namespace {

// This is the first line of a slice's file, followed by FIRST:END. A whole-grid file has no such
// line, and ReadSlice refuses a file without it.
constexpr std::string_view kSliceTag = "# hhlab map slice ";

bool Finite(double x) { return std::isfinite(x); }

// Runs grid points [first, end) as local points 0 .. end - first - 1. End must exceed first, which
// RunUSMap checks before building one.
class MapTask final : public SweepTask {
 public:
  using Consumer = std::function<void(size_t k, const USMapRow&)>;
  // batched: stepped side by side with the exponential laneExp.
  MapTask(const MapPreparation& p, size_t first, size_t end, bool batched, LaneExp laneExp, Consumer consume)
      : p_(p), first_(first), rows_(end - first), batched_(batched), laneExp_(laneExp),
        consume_(std::move(consume)) {}

  size_t Points() const override { return rows_.size(); }
  uint64_t Seed() const override { return p_.seed; }
  std::string What() const override { return std::string(kMapWhat); }
  std::unique_ptr<SweepWorker> NewWorker(RunObserver& trialObserver) override {
    return std::make_unique<Worker>(*this, trialObserver);
  }
  // Turns the local index back into the grid index, so the consumer's k, and the bubble placed
  // from it, are grid positions.
  void Consume(size_t i) override { consume_(first_ + i, rows_[i]); }

 private:
  class Worker final : public SweepWorker {
   public:
    Worker(MapTask& task, RunObserver& observer) : task_(task), observer_(observer), runner_(task.p_) {
      if (task.batched_) lanes_ = std::make_unique<MapBatchRunner>(task.p_, task.laneExp_);
    }
    // The stream comes from the grid index, not the slice's: a slice's
    // points equal the whole map's.
    bool RunPoint(size_t i, uint64_t) override {
      return runner_.Run(task_.first_ + i, observer_, task_.rows_[i]);
    }
    size_t Batch() const override { return lanes_ ? kMapBatchShare : 1; }
    // lanes_ runs count points starting at grid index first_ + first and writes them into rows_
    // from rows_[first] on. Without lanes, the base class's RunPoints is used.
    bool RunPoints(size_t first, size_t count, uint64_t sweepSeed) override {
      if (!lanes_) return SweepWorker::RunPoints(first, count, sweepSeed);
      return lanes_->Run(task_.first_ + first, count, observer_, &task_.rows_[first]);
    }

   private:
    MapTask& task_;
    RunObserver& observer_;
    MapPointRunner runner_;
    std::unique_ptr<MapBatchRunner> lanes_;
  };

  const MapPreparation& p_;
  size_t first_;
  std::vector<USMapRow> rows_;  // each written by the one worker that runs its point
  bool batched_;
  LaneExp laneExp_;
  Consumer consume_;
};

void WriteMapHeader(ColumnFile& file, const USMapSettings& m) {
  file.Text(MapHeaderZone()).EndLine();
  file.Text(MapHeaderSize(m)).EndLine();
}

std::string SliceTag(size_t first, size_t end) {
  return std::string(kSliceTag) + std::to_string(first) + ":" + std::to_string(end);
}

}  // namespace

// The comparison is exact. Any other family keeps the struct's defaults (u_max 10, s_max 0.5,
// MaxFreq 200).
USMapSettings MapDefaultsFor(const std::string& HH_type) {
  USMapSettings m;
  if (HH_type == "Calmar") {
    m.u_max = 200;
    m.s_max = 2.5;
    m.MaxFreq = 250;
  }
  return m;
}

// An item outside 0 .. 6 gives 0; CheckMapSettings refuses such an F or G before a map runs.
double MapFunctionF(int32_t item, const USMapRow& r) {
  switch (item) {
    case 0: return r.Freq;
    case 1: return r.VxZ;
    case 2: return r.WidthAP;
    case 3: return r.VminLast;
    case 4: return r.Vpeak - r.VminLast;
    case 5: return r.VT_1ms;
    case 6: return r.VTatSpike;
    default: return 0;
  }
}

double MapFunctionG(int32_t item, const USMapRow& r) {
  switch (item) {
    case 0: return r.avPSCLast;
    case 1: return r.VavLast;
    case 2: return r.VminLast;
    case 3: return r.Vpeak;
    case 4: return r.Convolution;
    case 5: return r.VxZ;
    case 6: return r.IxZ;
    default: return 0;
  }
}

size_t MapPoints(const USMapSettings& m) {
  return static_cast<size_t>(m.nue + 1) * static_cast<size_t>(m.nse + 1);
}

// Splits k into i = k mod (nue + 1) along u and j = k div (nue + 1) along s. With nue = 50, k = 53
// gives i = 2 and j = 1.
MapInput MapInputOf(const USMapSettings& m, double VK, size_t k) {
  const size_t row = static_cast<size_t>(m.nue) + 1;
  const double i = static_cast<double>(k % row), j = static_cast<double>(k / row);
  MapInput in;
  if (m.mode == MapMode::US) {
    // u is uniform from u_min to u_max in muA/cm^2, then divided by 1000 into the row's mA/cm^2.
    // With u 0 .. 10, nue 50 and i 2, u is 0.4, so uu = 0.0004.
    in.uu = (m.u_min + (m.u_max - m.u_min) * i / m.nue) / 1000;
    in.ss = m.s_min + (m.s_max - m.s_min) * j / m.nse;
    const Conductances g = ToConductances(in.uu, in.ss, 0, 0, VK);
    in.gE = g.gE;
    in.gI = g.gI;
  } else {
    // In GeGi mode u_min and s_min play no part. gE and gI run from 0 up to the conductances of
    // (u_max, s_max), and uu and ss are computed back from them.
    const Conductances gMax = ToConductances(m.u_max / 1000, m.s_max, 0, 0, VK);
    in.gE = i * gMax.gE / m.nue;
    in.gI = j * gMax.gI / m.nse;
    const UsPair us = ToCurrents(in.gE, in.gI, 0, 0, VK);
    in.uu = us.u;
    in.ss = us.s;
  }
  return in;
}

// The centre uses the same i and j as MapInputOf but stays in the settings' units, without the
// division by 1000.
MapBubble MapBubbleOf(const USMapSettings& m, size_t k, double Freq) {
  const size_t row = static_cast<size_t>(m.nue) + 1;
  const double i = static_cast<double>(k % row), j = static_cast<double>(k / row);
  MapBubble b;
  b.x = m.u_min + (m.u_max - m.u_min) * i / m.nue;
  b.y = m.s_min + (m.s_max - m.s_min) * j / m.nse;
  // With nue 50, nse 25 and s from 0 to 0.5, the s step is 0.02. The radius is then 50 * 0.01 / 50
  // = 0.01, the same for every point.
  b.radius = std::max(m.nue, m.nse) * ((m.s_max - m.s_min) / m.nse / 2) / m.nue;
  // Freq 100 with MaxFreq 200 gives trunc(7.5) = 7. Freq 0 is raised to 1 and gives 0, which the
  // clamp below lifts to colour 1. A non-finite c takes 15.
  const double c = std::trunc(Max(1, Freq) * 15 / m.MaxFreq);
  b.colour = static_cast<int>(Max(1, Min(15, Finite(c) ? c : 15)));
  return b;
}

int32_t BubblePaletteBGR(int index) {
  static constexpr std::array<int32_t, 17> kPalette = {
      0,       16715904, 15736960, 14692480, 13648000, 12603520, 11559040, 10514560, 9470080,
      8425600, 7381120,  6336640,  5292160,  4247680,  3203200,  2158720,  1113984};
  if (index < 0 || index >= static_cast<int>(kPalette.size())) return -1;
  return kPalette[static_cast<size_t>(index)];
}

std::string MapFieldSeries(int colour) { return "Field " + std::to_string(colour); }

// "Field 7" gives 7, while "Field 17" and "Fields 7" give -1. The bound 16 is the palette's last
// index.
int MapFieldColour(std::string_view series) {
  constexpr std::string_view kField = "Field ";
  if (!series.starts_with(kField)) return -1;
  const std::optional<int32_t> c = ParseInt32(series.substr(kField.size()));
  return c && *c >= 0 && *c <= 16 ? *c : -1;
}

std::string MapHeaderZone() { return "ZONE T=\"ZONE1\""; }

std::string MapHeaderSize(const USMapSettings& m) {
  return "I=" + FormatInt(m.nue + 1, 3) + " ,J=" + FormatInt(m.nse + 1, 3) + " ,K=1,F=POINT";
}

// Spaces around the line and around each number are dropped. J's number ends at the first comma
// after ",J=", or at the line's end if there is none, and nothing after it is read. For example,
// "I=  51 ,J=  26 ,K=1,F=POINT" gives I = 51 and J = 26.
bool ParseMapGridSize(std::string_view line, int32_t& I, int32_t& J) {
  const auto trimmed = [](std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  };
  line = trimmed(line);
  const size_t jPos = line.find(",J=");
  if (!line.starts_with("I=") || jPos == std::string_view::npos) return false;
  const size_t kPos = line.find(',', jPos + 3);
  const std::optional<int32_t> i = ParseInt32(trimmed(line.substr(2, jPos - 2)));
  const std::optional<int32_t> j = ParseInt32(trimmed(line.substr(jPos + 3, kPos - (jPos + 3))));
  if (!i || !j) return false;
  I = *i;
  J = *j;
  return true;
}

// Writes sixteen fields in USMapRow's order, leaving out steps. uu and the voltages are scaled by
// 1000 into muA/cm^2 and mV, and WidthAP into ms, with a negative width written as 0.
std::string MapLine(const USMapRow& r) {
  std::string line;
  line.reserve(140);
  const auto field = [&line](double v, int width, int decimals) {
    if (!line.empty()) line += ' ';
    line += FormatFixed(v, width, decimals);
  };
  field(r.uu * 1000, 7, 3);
  field(r.ss, 9, 5);
  field(r.Freq, 9, 5);
  field(r.Vpeak * 1000, 7, 3);
  field(r.VfiltAtSpike * 1000, 7, 3);
  field(r.VavLast * 1000, 7, 3);
  field(r.avPSCLast, 9, 5);
  field(r.gE, 9, 5);
  field(r.gI, 9, 5);
  field(r.VminLast * 1000, 7, 3);
  field(r.Convolution * 1000, 7, 3);
  field(r.VxZ * 1000, 7, 3);
  field(r.IxZ, 9, 5);
  field(Max(r.WidthAP, 0) * 1000, 9, 5);
  field(r.VT_1ms * 1000, 7, 3);
  field(r.VTatSpike * 1000, 7, 3);
  return line;
}

// The first failing check throws. The point count is formed in double so large nue and nse cannot
// wrap, and the !(x > 0) forms also refuse NaN.
void CheckMapSettings(const USMapSettings& m) {
  if (m.nue < 1 || m.nse < 1)
    throw InputError("nue and nse must be at least 1; they are " + std::to_string(m.nue) + " and " +
                     std::to_string(m.nse));
  if (static_cast<double>(m.nue + 1) * static_cast<double>(m.nse + 1) > 1e7)
    throw InputError("(nue + 1)(nse + 1) must be at most 10000000 points");
  if (!Finite(m.u_min) || !Finite(m.u_max) || !Finite(m.s_min) || !Finite(m.s_max) || !Finite(m.tt))
    throw InputError("u_min, u_max, s_min, s_max and tt must be finite numbers");
  if (!(m.t_end_ms > 0) || !Finite(m.t_end_ms))
    throw InputError("t_end must be a positive number of ms; it is " + FormatRoundTrip(m.t_end_ms));
  if (!(m.MaxFreq > 0) || !Finite(m.MaxFreq))
    throw InputError("Max Freq. must be a positive number of Hz; it is " + FormatRoundTrip(m.MaxFreq));
  if (m.maxSpikes < 1) throw InputError("Max number of spikes must be at least 1");
  if (m.F < 0 || m.F >= kMapFunctions || m.G < 0 || m.G >= kMapFunctions)
    throw InputError("the functions F and G are items 0 to 6");
}

// The model is prepared and the slice checked before anything is written, so a refused slice
// leaves the session's tt and the file untouched.
USMap RunUSMap(Session& s, const USMapSettings& m, const USMapOptions& o, std::string file) {
  const MapPreparation prep = PrepareMap(s, m);
  USMap map;
  map.gridPoints = MapPoints(m);
  // Both bounds are clipped to the grid. With 1326 points, a slice {1000, max} runs 326 points,
  // while {2000, max} clips to 1326:1326 and is refused as empty.
  map.first = std::min(o.slice.first, map.gridPoints);
  const size_t end = std::min(o.slice.end, map.gridPoints);
  if (end <= map.first) throw InputError("the slice of points is empty: the grid has " +
                                         std::to_string(map.gridPoints) + " points");
  map.planned = end - map.first;
  map.seed = prep.seed;
  map.threads = SweepThreads(o.threads);
  map.file = file.empty() ? s.PathInWorkDir(kMapFile) : s.PathInWorkDir(file);
  s.run.tt = m.tt;

  ColumnFile out(map.file);
  // Only a partial slice gets the tag line, so the whole grid's file is the plain map and a
  // slice's file can be placed by JoinMapSlices.
  const bool whole = map.first == 0 && end == map.gridPoints;
  if (!whole) out.Text(SliceTag(map.first, end)).EndLine();
  WriteMapHeader(out, m);

  RunObserver& observer = s.observer();
  const bool draw = m.show;
  map.rows.reserve(map.planned);
  // Models the lanes do not cover run point by point.
  const bool batched = o.batched && MapBatchCovers(prep.model.NP);
  // The consumer receives the grid index k and appends the line, the row and its steps; it draws
  // only when show is set.
  MapTask task(prep, map.first, end, batched, o.laneExp, [&](size_t k, const USMapRow& row) {
    out.Text(MapLine(row)).EndLine();
    map.rows.push_back(row);
    map.steps += static_cast<uint64_t>(row.steps);
    if (!draw) return;
    const double u = row.uu * 1000;
    observer.Point(kMapFGChart, kMapFSeries, u, MapFunctionF(m.F, row));
    observer.Point(kMapFGChart, kMapGSeries, u, MapFunctionG(m.G, row));
    observer.Point(kMapVChart, kMapVmaxSeries, u, row.Vpeak * 1000);
    observer.Point(kMapVChart, kMapVConvSeries, u, row.Convolution * 1000);
    observer.Point(kMapVChart, kMapVminSeries, u, row.VminLast * 1000);
    const MapBubble b = MapBubbleOf(m, k, row.Freq);
    observer.Point(kMapFieldChart, MapFieldSeries(b.colour), b.x, b.y);
  });
  // done counts the points consumed, and fewer than planned means the run stopped. The file is
  // committed either way, keeping the lines already written.
  const size_t done = MakeSweepExecutor(o.threads)->Run(task, observer);
  map.stopped = done < map.planned;
  out.Commit();
  return map;
}

USMapRow RunUSMapPoint(const Session& s, const USMapSettings& m, size_t k) {
  const MapPreparation prep = PrepareMap(s, m);
  if (k >= MapPoints(m)) throw InputError("no point " + std::to_string(k) + " in the grid");
  MapPointRunner runner(prep);
  USMapRow row;
  runner.Run(k, NullObserver(), row);
  return row;
}

namespace {

struct SliceFile {
  std::string name;
  size_t first = 0, end = 0;
  std::string zone, size;
  std::vector<std::string> rows;
};

// Splits on LF and drops one trailing CR per line. A final newline adds no empty line, because the
// loop stops at the text's end.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = nl + 1;
  }
  return lines;
}

bool ParseIndex(std::string_view text, size_t& v) {
  if (text.empty() || text.size() > 12) return false;
  v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// A slice file is its tag line, the zone and size lines, then exactly end - first point lines, so
// the tag 100:250 needs 150. A stopped run writes fewer lines and is refused here.
SliceFile ReadSlice(const std::string& name) {
  const std::vector<std::string> lines = SplitLines(ReadTextFile(name));
  SliceFile f;
  f.name = name;
  std::string_view tag = lines.empty() ? std::string_view{} : std::string_view(lines[0]);
  const size_t colon = tag.find(':');
  if (lines.size() < 3 || !tag.starts_with(kSliceTag) || colon == std::string_view::npos ||
      !ParseIndex(tag.substr(kSliceTag.size(), colon - kSliceTag.size()), f.first) ||
      !ParseIndex(tag.substr(colon + 1), f.end) || f.end <= f.first)
    throw InputError("not a slice of a map: the first line must read \"" + std::string(kSliceTag) +
                         "FIRST:END\", followed by the two header lines",
                     name, 1);
  f.zone = lines[1];
  f.size = lines[2];
  f.rows.assign(lines.begin() + 3, lines.end());
  if (f.rows.size() != f.end - f.first)
    throw InputError("the slice " + std::to_string(f.first) + ":" + std::to_string(f.end) + " holds " +
                         std::to_string(f.rows.size()) + " points instead of " + std::to_string(f.end - f.first) +
                         " (a stopped or truncated run)",
                     name);
  return f;
}

// Points of the grid named by a header "I=  n ,J=  m ,K=1,F=POINT".
bool GridOf(const std::string& size, size_t& points) {
  int32_t I = 0, J = 0;
  if (!ParseMapGridSize(size, I, J) || I < 1 || J < 1) return false;
  points = static_cast<size_t>(I) * static_cast<size_t>(J);
  return true;
}

}  // namespace

// Every slice must repeat the first slice's zone and size lines. Sorted by first, each must start
// where the one before ended, and the last must end at the grid's point count. With 1326 points,
// slices 0:500 and 600:1326 fail because points 500 to 599 are in no slice.
void JoinMapSlices(const std::vector<std::string>& slices, const std::string& out) {
  if (slices.empty()) throw InputError("no slices to join");
  std::vector<SliceFile> files;
  files.reserve(slices.size());
  for (const std::string& name : slices) files.push_back(ReadSlice(name));
  size_t points = 0;
  if (!GridOf(files[0].size, points))
    throw InputError("the second line must read \"I=  n ,J=  m ,K=1,F=POINT\"", files[0].name, 3);
  for (const SliceFile& f : files)
    if (f.zone != files[0].zone || f.size != files[0].size)
      throw InputError("the slice belongs to another grid than " + files[0].name, f.name, 2);
  // Sorting after reading lets the names come in any order. Two slices with the same first end in
  // the overlap error.
  std::sort(files.begin(), files.end(), [](const SliceFile& a, const SliceFile& b) { return a.first < b.first; });
  size_t next = 0;
  for (const SliceFile& f : files) {
    if (f.first != next)
      throw InputError(f.first < next ? "the slice overlaps another one at point " + std::to_string(f.first)
                                      : "points " + std::to_string(next) + " to " + std::to_string(f.first - 1) +
                                            " are in no slice",
                       f.name);
    next = f.end;
  }
  if (next != points)
    throw InputError("the slices end at point " + std::to_string(next) + "; the grid has " + std::to_string(points),
                     files.back().name);
  std::vector<std::string> lines;
  lines.reserve(points + 2);
  lines.push_back(files[0].zone);
  lines.push_back(files[0].size);
  for (SliceFile& f : files)
    for (std::string& row : f.rows) lines.push_back(std::move(row));
  WriteTextLines(out, lines);
}

}  // namespace hhlab
