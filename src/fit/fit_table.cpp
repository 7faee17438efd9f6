/*
 * Keeps the table of model parameters a simplex fit may change. Rows 1..29 each reach one
 * NeuronProperties field through a member pointer and carry a label and a lower bound; row 30 has
 * no field. InitFitTable sets the labels, bounds and start check state, and the menu commands edit
 * MenuChecked. ReadFitMarks turns those checks into marks and numbers the marked rows 1..NFit as
 * positions in FitVec, with FitRowOf mapping each position back to its row. GatherFitVector and
 * ScatterFitVector copy between NP and FitVec through those positions, so ReadFitMarks must run
 * before either.
 */
#include "fit/fit_table.h"

#include <cmath>

#include "core/number_text.h"

namespace hhlab {

namespace {

// The member pointer lets a row read or write its field in any session's NP; row 30's is null, so
// the loops that touch fields stop before it.
struct RowDef {
  const char* name;     // parameter name, also the label before padding
  const char* label;    // label as shown (row 1 carries its unit)
  const char* caption;  // "Simplex" menu item
  double NeuronProperties::*field;
  double low;
};

// Rows 1..29; row 30 has no parameter. Upper bounds are all 1e8.
constexpr RowDef kRows[kFitRows] = {
    {"tau_m", "tau_m, [s]", "tau", &NeuronProperties::tau_m, 0},
    {"ro", "ro", "ro", &NeuronProperties::ro, 0},
    {"gNaR", "gNaR", "gNaR", &NeuronProperties::gNaR, 0},
    {"a1NaR", "a1NaR", "a1NaR", &NeuronProperties::a1NaR, 0},
    {"a2NaR", "a2NaR", "a2NaR", &NeuronProperties::a2NaR, 0},
    {"a3NaR", "a3NaR", "a3NaR", &NeuronProperties::a3NaR, 0},
    {"b1NaR", "b1NaR", "b1NaR", &NeuronProperties::b1NaR, -100},
    {"b2NaR", "b2NaR", "b2NaR", &NeuronProperties::b2NaR, 0},
    {"b3NaR", "b3NaR", "b3NaR", &NeuronProperties::b3NaR, -100},
    {"c1NaR", "c1NaR", "c1NaR", &NeuronProperties::c1NaR, 0},
    {"c2NaR", "c2NaR", "c2NaR", &NeuronProperties::c2NaR, 0},
    {"c3NaR", "c3NaR", "c3NaR", &NeuronProperties::c3NaR, 0},
    {"d1NaR", "d1NaR", "d1NaR", &NeuronProperties::d1NaR, 0},
    {"d2NaR", "d2NaR", "d2NaR", &NeuronProperties::d2NaR, 0},
    {"d3NaR", "d3NaR", "d3NaR", &NeuronProperties::d3NaR, 0},
    {"VNaR", "VNaR", "VNaR", &NeuronProperties::VNaR, -100},
    {"gNa", "gNa", "gNa[1]", &NeuronProperties::gNa, 0},
    {"gK", "gK", "gK", &NeuronProperties::gK, 0},
    {"gL", "gL", "gL[1]", &NeuronProperties::gL, 1e-4},
    {"gKA", "gKA", "gKA", &NeuronProperties::gKA, 0},
    {"gKD", "gKD", "gKD", &NeuronProperties::gKD, 0},
    {"VL", "VL", "VL[1]", &NeuronProperties::VL, -100},
    {"a1K", "a1K", "a1K", &NeuronProperties::a1K, 0},
    {"a2K", "a2K", "a2K", &NeuronProperties::a2K, 0},
    {"a3K", "a3K", "a3K", &NeuronProperties::a3K, 0},
    {"b1K", "b1K", "b1K", &NeuronProperties::b1K, 0},
    {"b2K", "b2K", "b2K", &NeuronProperties::b2K, 0},
    {"b3K", "b3K", "b3K", &NeuronProperties::b3K, 0},
    {"VK", "VK", "VK", &NeuronProperties::VK, -100},
    {"", "", "", nullptr, 0},
};

// Position of the "VL" entry in kRows, counted from 1, which ClearAllMarks leaves as it was.
constexpr int kRowVL = 22;

// Rows are 1-based and kRows is 0-based: row 1 is kRows[0], so row must lie in 1..kFitRows.
const RowDef& Def(int row) { return kRows[row - 1]; }

// Labels shorter than 12 characters are filled with spaces so that the coefficient columns line
// up; "gNaR" becomes "gNaR" plus 8 spaces, and longer labels stay whole.
std::string PadTo12(std::string text) {
  if (text.size() < 12) text.resize(12, ' ');
  return text;
}

}  // namespace

void InitFitTable(Session& s) {
  for (int row = 1; row <= kFitRows; ++row) {
    FitRow& r = s.fit.FitTable[row];
    r.label = PadTo12(Def(row).label);
    r.low = Def(row).low;
    r.high = 1e8;
    r.mark = 0;
    r.pos = 0;
  }
  // MenuChecked is indexed by row number; every check is cleared before the Na set is checked.
  s.fit.MenuChecked.fill(0);
  // The Na coefficients offered by the approximation window (b2NaR and c2NaR stay off).
  for (const char* name : {"gNaR", "a1NaR", "a2NaR", "a3NaR", "b1NaR", "b3NaR", "c1NaR", "c3NaR",
                           "d1NaR", "d2NaR", "d3NaR", "VNaR"})
    s.fit.MenuChecked[FitRowByName(name)] = 1;
}

// The search stops before row 30, so an empty name never matches its empty entry; an unknown name
// gives 0.
int FitRowByName(std::string_view name) {
  for (int row = 1; row < kFitRows; ++row)
    if (name == Def(row).name) return row;
  return 0;
}

std::string_view FitRowName(int row) { return row >= 1 && row <= kFitRows ? Def(row).name : ""; }

std::string_view FitMenuCaption(int row) { return row >= 1 && row <= kFitRows ? Def(row).caption : ""; }

// Checks on rows 3, 4 and 16 give those rows positions 1, 2 and 3, FitRowOf[1..3] = 3, 4, 16 and
// NFit = 3; unmarked rows get position 0, and row 30 is never marked.
void ReadFitMarks(Session& s) {
  FitState& f = s.fit;
  f.NFit = 0;
  for (int row = 1; row <= kFitRows; ++row) {
    FitRow& r = f.FitTable[row];
    r.mark = row < kFitRows && f.MenuChecked[row] == 1 ? 1 : 0;
    r.pos = 0;
    if (r.mark == 1) {
      r.pos = ++f.NFit;
      f.FitRowOf[r.pos] = row;
    }
  }
}

// Saves VL's check state, clears every index, then restores it.
void ClearAllMarks(Session& s) {
  const int32_t keepVL = s.fit.MenuChecked[kRowVL];
  s.fit.MenuChecked.fill(0);
  s.fit.MenuChecked[kRowVL] = keepVL;
}

void FitKCurrent(Session& s) {
  for (const char* name : {"gK", "a1K", "a2K", "a3K", "b1K", "b3K"}) s.fit.MenuChecked[FitRowByName(name)] = 1;
  // Clears rows 1..16, every Na-side coefficient from tau_m to VNaR; with the next line, VL is the
  // only row whose check state is left as it was.
  for (int row = FitRowByName("tau_m"); row <= FitRowByName("VNaR"); ++row) s.fit.MenuChecked[row] = 0;
  for (const char* name : {"gNa", "gKA", "gKD", "gL", "b2K", "VK"}) s.fit.MenuChecked[FitRowByName(name)] = 0;
}

void GatherFitVector(Session& s) {
  for (int row = 1; row < kFitRows; ++row) {
    const FitRow& r = s.fit.FitTable[row];
    if (r.mark != 1) continue;
    double v = s.NP.*Def(row).field;
    // Clamping changes only FitVec: a gL of 0 enters as its bound 1e-4 while NP keeps 0 until
    // ScatterFitVector writes it back.
    if (v < r.low) v = r.low;
    if (v > r.high) v = r.high;
    s.fit.FitVec[r.pos] = v;
  }
}

void ScatterFitVector(Session& s) {
  for (int row = 1; row < kFitRows; ++row) {
    const FitRow& r = s.fit.FitTable[row];
    // Unmarked rows of NP keep their values.
    if (r.mark == 1) s.NP.*Def(row).field = s.fit.FitVec[r.pos];
  }
}

void ShowFitCoefficients(Session& s) {
  const FitState& f = s.fit;
  s.SetMemoColour(Memo::Coe, MemoColour::Purple);
  s.ClearMemo(Memo::Coe);
  // Small values in exponent form, others fixed with four decimals.
  auto value = [](double v) {
    // A value of 0.0005 prints in exponent form 12 wide; 2.5 prints fixed, 13 wide with four
    // decimals.
    return std::abs(v) <= 0.001 ? FormatExp(v, 12) : FormatFixed(v, 13, 4);
  };
  std::string labels = "     ", values;
  // The first line holds at most 8 coefficients; with NFit = 12, positions 9..12 go to a second
  // line.
  const int first = f.NFit < 8 ? f.NFit : 8;
  for (int j = 1; j <= first; ++j) {
    labels += "  " + f.FitTable[f.FitRowOf[j]].label;
    values += value(f.FitVec[j]) + ",";
  }
  s.Log(Memo::Coe, labels);
  s.Log(Memo::Coe, values);
  if (f.NFit >= 9) {
    labels = "    ";
    values.clear();
    for (int j = 9; j <= f.NFit; ++j) {
      labels += "  " + f.FitTable[f.FitRowOf[j]].label;
      // The second line always uses fixed form, 9 wide with three decimals, whatever the size of
      // the value.
      values += FormatFixed(f.FitVec[j], 9, 3) + ",";
    }
    s.Log(Memo::Coe, labels);
    s.Log(Memo::Coe, values);
  }
}

}  // namespace hhlab
