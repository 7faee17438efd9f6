// Threshold-versus-dV/dt tables read from "set_VTh(dVdt)_Lyle.dat" and
// "set_VTh(dVdt)_Chow.dat". The object engine keeps one table per family
// (index 1 Lyle, 2 Chow) with the minimal time since a spike; the procedural
// engine keeps one table for the family of its run.
#pragma once

#include <array>
#include <cstdint>

namespace hhlab {

inline constexpr int kVThIntervals = 200;   // table intervals

struct ThresholdTables {
  // Object engine (index 0 unused).
  std::array<std::array<double, kVThIntervals + 1>, 3> VThTable{};  // mV above rest at j^2 VThStep, j <= NVTh
  std::array<double, 3> VThStep{};   // dV/dt units of the file
  std::array<double, 3> VThTmin{};   // s; below it the threshold is 50 mV
  std::array<int32_t, 3> VThLoaded{};
  int32_t NVTh = kVThIntervals;

  // Procedural engine.
  std::array<double, kVThIntervals + 1> ThrTable{};  // mV at dV/dt = k^2 ThrTableStep (V/s)
  double ThrTableStep = 0;
};

}  // namespace hhlab
