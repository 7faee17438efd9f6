#include "fit/fit_table.h"

#include <gtest/gtest.h>

namespace hhlab {
namespace {

TEST(FitTable, StartStateAndMarks) {
  Session s;
  InitFitTable(s);
  ReadFitMarks(s);
  EXPECT_EQ(s.fit.NFit, 12);  // gNaR and the NaR coefficients but b2NaR and c2NaR, and VNaR
  EXPECT_EQ(s.fit.FitTable[1].label, "tau_m, [s]  ");
  EXPECT_EQ(s.fit.FitTable[19].low, 1e-4);  // gL
  EXPECT_EQ(s.fit.FitTable[7].low, -100);   // b1NaR
  EXPECT_EQ(s.fit.FitTable[8].mark, 0);     // b2NaR
  EXPECT_EQ(s.fit.FitTable[30].mark, 0);
  // Positions follow the row order and FitRowOf inverts them.
  for (int row = 1; row <= kFitRows; ++row) {
    if (s.fit.FitTable[row].mark) {
      EXPECT_EQ(s.fit.FitRowOf[s.fit.FitTable[row].pos], row);
    }
  }
  EXPECT_EQ(s.fit.FitRowOf[1], 3);  // gNaR
}

TEST(FitTable, MenuCommands) {
  Session s;
  InitFitTable(s);
  s.fit.MenuChecked[FitRowByName("VL")] = 1;
  ClearAllMarks(s);
  ReadFitMarks(s);
  EXPECT_EQ(s.fit.NFit, 1);  // "Clear all marks" keeps VL[1]
  EXPECT_EQ(s.fit.FitRowOf[1], FitRowByName("VL"));

  FitKCurrent(s);
  ReadFitMarks(s);
  EXPECT_EQ(s.fit.NFit, 7);  // gK, a1K, a2K, a3K, b1K, b3K and the kept VL
  EXPECT_EQ(s.fit.FitTable[FitRowByName("b2K")].mark, 0);
  EXPECT_EQ(FitMenuCaption(FitRowByName("gNa")), "gNa[1]");
}

TEST(FitTable, GatherClampsIntoTheBoundsAndScatterWritesBack) {
  Session s;
  InitFitTable(s);
  s.fit.MenuChecked.fill(0);
  s.fit.MenuChecked[FitRowByName("gL")] = 1;
  s.fit.MenuChecked[FitRowByName("gK")] = 1;
  ReadFitMarks(s);
  s.NP.gK = -3;  // below its bound 0
  s.NP.gL = 1e-4;  // exactly at its bound: feasible
  GatherFitVector(s);
  EXPECT_EQ(s.fit.FitVec[1], 0);     // gK (row 18) comes before gL (row 19)
  EXPECT_EQ(s.fit.FitVec[2], 1e-4);
  s.fit.FitVec[1] = 7;
  s.NP.gNa = 5;
  ScatterFitVector(s);
  EXPECT_EQ(s.NP.gK, 7);
  EXPECT_EQ(s.NP.gNa, 5);  // unmarked fields untouched
}

TEST(FitTable, CoefficientDisplay) {
  Session s;
  InitFitTable(s);
  s.fit.MenuChecked.fill(0);
  for (int row = 3; row <= 11; ++row) s.fit.MenuChecked[row] = 1;  // nine parameters
  ReadFitMarks(s);
  for (int j = 1; j <= 9; ++j) s.fit.FitVec[j] = j;
  s.fit.FitVec[1] = 0.001;     // at the limit: exponent form
  s.fit.FitVec[2] = 0.0010001;  // just above: fixed form
  ShowFitCoefficients(s);
  const auto& lines = s.MemoLines(Memo::Coe);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 19), "       gNaR        ");
  EXPECT_EQ(lines[1].substr(0, 13), " 1.000E-0003,");
  EXPECT_EQ(lines[1].substr(13, 14), "       0.0010,");
  EXPECT_EQ(lines[2], "      c2NaR       ");
  EXPECT_EQ(lines[3], "    9.000,");
}

}  // namespace
}  // namespace hhlab
