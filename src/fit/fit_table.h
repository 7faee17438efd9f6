// The fit table: which model parameters a simplex fit may change, their
// bounds, and the objective it minimises (the scaled deviation of the model
// from every recorded sample).
#pragma once

#include <array>
#include <string_view>

#include "core/session.h"

namespace hhlab {

// Labels, bounds and the menu check state at program start.
void InitFitTable(Session& s);
// Marks from the menu check state; NFit and the positions in FitVec.
void ReadFitMarks(Session& s);
// Menu commands: "Clear all marks" keeps "VL[1]"; "Fit K-current".
void ClearAllMarks(Session& s);
void FitKCurrent(Session& s);

// Row (1..29) of a fit-table parameter by its name ("gNaR", "tau_m", "VK"...),
// 0 when there is none.
int FitRowByName(std::string_view name);
// Parameter name of a row, empty for row 30 and rows outside 1..30.
std::string_view FitRowName(int row);
// Menu caption of a row ("tau", "gNa[1]", ...).
std::string_view FitMenuCaption(int row);

// NP -> FitVec for the marked rows, clamped into the bounds.
void GatherFitVector(Session& s);
// FitVec -> NP for the marked rows.
void ScatterFitVector(Session& s);
// A point of the search, 1-based like FitVec: x[1..NFit].
using FitPoint = std::array<double, kFitRows + 1>;

// Objective at the trial point x: 1e8 outside the bounds (no run), otherwise
// the sum over samples of RunClamp / sc_Simplex.
double FitObjective(Session& s, const FitPoint& x);
// Writes the fitted values into CoeMemo.
void ShowFitCoefficients(Session& s);

// Value returned for a trial point outside the bounds.
inline constexpr double kInfeasible = 1e8;

}  // namespace hhlab
