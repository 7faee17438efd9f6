// State of a simplex fit: the fit table of candidate parameters, the fit
// vector and the progress of the search.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hhlab {

inline constexpr int kFitRows = 30;  // rows 1..30 of the fit table
inline constexpr int kMaxFit = 15;   // at most 15 fitted parameters (16 vertices)

struct FitRow {
  std::string label;  // name padded to 12 characters
  int32_t mark = 0;   // 1 = fitted
  double low = 0;
  double high = 0;
  int32_t pos = 0;    // position in FitVec when marked, else 0
  bool operator==(const FitRow&) const = default;
};

struct FitState {
  int32_t NRowsFit = kFitRows;
  std::array<FitRow, kFitRows + 1> FitTable{};     // 1-based
  // Check state of the "Simplex" menu items, row by row: the user's choice of
  // fitted parameters, turned into marks at the start of every fit.
  std::array<int32_t, kFitRows + 1> MenuChecked{};
  std::array<double, kFitRows + 1> FitVec{};       // 1-based
  std::array<int32_t, kFitRows + 1> FitRowOf{};    // FitRowOf[pos] = row
  int32_t NFit = 0;
  int32_t SimplexDone = 0;
  int32_t nfunk = 0;
  int32_t NMAX = 5000;  // evaluations after which an unconverged search is abandoned
  double BestF = 0;
  double StartF = 0;  // the objective at the start point, as the search itself evaluated it
  std::string ProgressLine;  // last progress line of the search
  std::string StatusLabel;   // status label of the approximation window ("Step, Residual=")
};

}  // namespace hhlab
