#include "engine/object/threshold_o.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/numeric.h"

namespace hhlab {

namespace {

// One number of a free-format field (an optional leading '+' allowed);
// false unless the whole field is a finite number.
bool ParseNumber(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The six numbers of a table line; false when the line holds anything else.
bool ParseSixNumbers(std::string_view line, std::array<double, 6>& c) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  size_t n = 0;
  size_t pos = line.find_first_not_of(kBlanks);
  while (pos != std::string_view::npos) {
    const size_t end = line.find_first_of(kBlanks, pos);
    const std::string_view field = line.substr(pos, end == std::string_view::npos ? end : end - pos);
    if (n == c.size() || !ParseNumber(field, c[n])) return false;
    ++n;
    pos = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
  }
  return n == c.size();
}

// Rows kept from a table file, 1-based (index 0 unused): X = dV/dt (column 6),
// Y = threshold in mV (column 5).
struct TableRows {
  std::vector<double> X{0.0}, Y{0.0};
  double Tmin = 1e6;    // smallest column 2 of the kept rows
  size_t iMax = 0;      // last row where column 4 reaches its running maximum
  double c4Max = 0;
  size_t skipped = 0;   // lines that did not hold six numbers
  size_t firstSkipped = 0;
  size_t rows() const { return X.size() - 1; }
};

TableRows ReadRows(std::istream& in) {
  TableRows t;
  std::string line;
  std::array<double, 6> c{};
  for (size_t lineNo = 1; t.rows() < static_cast<size_t>(kVThMaxRows) && std::getline(in, line);
       ++lineNo) {
    if (!ParseSixNumbers(line, c)) {
      if (t.skipped++ == 0) t.firstSkipped = lineNo;
      continue;
    }
    if (c[1] <= 0) continue;  // column 2 marks the rows to use
    t.X.push_back(c[5]);
    t.Y.push_back(c[4]);
    t.Tmin = Min(t.Tmin, c[1]);
    if (c[3] >= t.c4Max) {
      t.c4Max = c[3];
      t.iMax = t.rows();
    }
  }
  return t;
}

}  // namespace

int VThTableIndex(Family family) {
  switch (family) {
    case Family::Lyle: return 1;
    case Family::Chow: return 2;
    default: return 0;
  }
}

const char* VThFileName(int k) {
  return k == 2 ? "set_VTh(dVdt)_Chow.dat" : "set_VTh(dVdt)_Lyle.dat";
}

bool LoadVThTable(Session& s, int k) {
  if (k != 1 && k != 2) return false;
  const std::string path = s.PathInWorkDir(VThFileName(k));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  std::ifstream in(path);
  if (!in) {
    s.Log(Memo::Messages, path + ": cannot be read; the threshold table is not loaded");
    return false;
  }
  const TableRows t = ReadRows(in);
  if (t.skipped > 0)
    s.Log(Memo::Messages, path + ":" + std::to_string(t.firstSkipped) + ": " +
                              std::to_string(t.skipped) +
                              " line(s) skipped, expected six numbers per line");

  ThresholdTables& thr = s.inputs().thr;
  const int NVTh = kVThIntervals;
  const double step = t.iMax > 0 ? t.X[t.iMax] / (NVTh * NVTh) : 0.0;
  if (t.rows() == 0 || t.iMax == 0 || !(step > 0) || !std::isfinite(step)) {
    s.Log(Memo::Messages, path + ": no usable row (column 2 > 0, column 4 >= 0, dV/dt > 0 in column 6); "
                                 "the threshold table is not loaded");
    return false;
  }

  auto& table = thr.VThTable[k];
  const auto& X = t.X;
  const auto& Y = t.Y;
  for (int j = 0; j <= NVTh; ++j) {
    const double x = static_cast<double>(j) * j * step;
    if (t.rows() == 1) {  // a single row: a constant threshold
      table[j] = Y[1];
      continue;
    }
    // First row b >= 2 beyond x, at most iMax (and always a kept row).
    size_t b = 2;
    while (b < t.iMax && X[b] <= x) ++b;
    double w = 1;
    if (X[b] - X[b - 1] > 1e-8 && Y[b - 1] != 0 && b < t.iMax && X[b - 1] < x)
      w = (x - X[b - 1]) / (X[b] - X[b - 1]);
    table[j] = (1 - w) * Y[b - 1] + w * Y[b];
  }
  thr.NVTh = NVTh;
  thr.VThStep[k] = step;
  thr.VThTmin[k] = t.Tmin / 1000.0;
  thr.VThLoaded[k] = 1;
  return true;
}

void EnsureVThTable(Session& s, Family family) {
  const int k = VThTableIndex(family);
  if (k != 0 && s.inputs().thr.VThLoaded[k] != 1) LoadVThTable(s, k);
}

double VThOf(const ThresholdTables& thr, Family family, double dVdt, double tsince) {
  const int k = VThTableIndex(family);
  if (k == 0) return 0.01;
  double g = 0;  // an unloaded table reads as zero
  if (thr.VThLoaded[k] == 1) {
    const auto& table = thr.VThTable[k];
    const double s = thr.VThStep[k];
    const int n = thr.NVTh;
    double e = std::sqrt(Max(dVdt, 0) / s);
    if (!(e <= 64000)) e = n;  // also catches a NaN rate of rise
    const int f = static_cast<int>(e);
    if (f <= 0) {
      g = table[0];
    } else if (f >= n) {
      g = table[n];
    } else {
      // Linear in dV/dt between the squared abscissae f^2 s and (f + 1)^2 s.
      const double o = (dVdt - static_cast<double>(f) * f * s) / (s * (2.0 * f + 1.0));
      g = (1 - o) * table[f] + o * table[f + 1];
    }
  }
  if (tsince < thr.VThTmin[k]) g = 50;  // too soon after a spike: no second spike
  return g / 1000.0;
}

double VThreshold(const ThresholdTables& thr, Family family, const NeuronProperties& P, double dVdt,
                  double tsince) {
  if (P.FixThr > 0) return P.FixThr;
  return VThOf(thr, family, Max(dVdt, 1e-5), tsince) + P.ThrShift;
}

double ThreshOfState(const ThresholdTables& thr, Family family, const NeuronProperties& P,
                     double dVdt, double tsince) {
  if (dVdt < 1e-8) return 0.1;
  return VThreshold(thr, family, P, dVdt, tsince);
}

}  // namespace hhlab
