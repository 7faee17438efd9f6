// The threshold-table files: where they are found (the working folder, then
// the shipped data folder), how their rows are read, and that both engines
// read one file the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/family.h"
#include "engine/object/threshold_o.h"
#include "engine/procedural/prepare_run.h"
#include "io/data_dir.h"
#include "io/threshold_file.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ThresholdFile, RowsKeptSkippedAndTheLastUsableOne) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<double> threshold, dVdt;
    size_t last, skipped;
    int firstSkipped;
    double tMin;  // s
  };
  const Case cases[] = {
      {"clean, CR LF", "0 20 0 1 10 1\r\n0 30 0 2 12 2\r\n0 40 0 3 14 3\r\n", {10, 12, 14}, {1, 2, 3}, 2, 0, 0, 0.02},
      {"column 2 <= 0 drops a row, even with the largest column 4", "0 20 0 1 10 1\n0 0 0 99 11 5\n0 -3 0 99 11 5\n",
       {10}, {1}, 0, 0, 0, 0.02},
      {"ties of column 4: the later row", "0 9 0 5 10 1\n0 8 0 5 12 2\n0 7 0 1 14 3\n", {10, 12, 14}, {1, 2, 3}, 1,
       0, 0, 0.007},
      {"negative column 4 throughout: its largest", "0 9 0 -4 10 1\n0 8 0 -1 12 2\n0 7 0 -2 14 3\n", {10, 12, 14},
       {1, 2, 3}, 1, 0, 0, 0.007},
      {"blank lines are not counted as malformed", "\n   \n0 20 0 1 +10 1e0\n\t\n", {10}, {1}, 0, 0, 0, 0.02},
      {"malformed lines are skipped and the first one's line kept",
       "header\n0 20 0 1 10 1\n1 2 3 4 5\n1 2 3 4 5 6 7\n1 2 3 4 nan 6\n1,5 2 3 4 5 6\n1 2 3 4 5 1e999\n", {10},
       {1}, 0, 6, 1, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ThresholdRows r = ParseThresholdRows(c.text);
    EXPECT_EQ(r.threshold, c.threshold);
    EXPECT_EQ(r.dVdt, c.dVdt);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_EQ(r.firstSkipped, c.firstSkipped);
    EXPECT_DOUBLE_EQ(r.tMin, c.tMin);
  }
  // Binary junk and a missing last newline neither crash nor loop.
  EXPECT_EQ(ParseThresholdRows(std::string("\0\xff\x01 2 3", 7)).size(), 0u);
  EXPECT_EQ(ParseThresholdRows("0 20 0 1 10 1").size(), 1u);
  // At most 2000 kept rows; the lines after them are not read.
  std::string many;
  for (int i = 0; i < 2100; ++i) many += "0 1 0 " + std::to_string(i) + " 10 " + std::to_string(i + 1) + "\n";
  many += "garbage\n";
  const ThresholdRows r = ParseThresholdRows(many);
  EXPECT_EQ(r.size(), 2000u);
  EXPECT_EQ(r.last, 1999u);
  EXPECT_EQ(r.skipped, 0u);
}

TEST(ThresholdFile, ShippedDataRootHoldsTheDataSetFolder) {
  EXPECT_EQ(ShippedDataRoot("/opt/hhlab/data/Torvan/"), "/opt/hhlab/data/");
  EXPECT_EQ(ShippedDataRoot("/opt/hhlab/data/Torvan"), "/opt/hhlab/data/");
  EXPECT_EQ(ShippedDataRoot("/my/data/"), "/my/data/");
  EXPECT_EQ(ShippedDataRoot(""), "");
}

TEST(ThresholdFile, TheWorkingFolderComesFirstThenTheShippedFolder) {
  TempDir dir;
  fs::create_directories(dir.path() / "work");
  fs::create_directories(dir.path() / "data" / "Torvan");
  Session s;
  s.workDir = (dir.path() / "work").string();
  s.DataDir = (dir.path() / "data" / "Torvan").string() + "/";
  const std::string shipped = dir.Write("data/set_VTh(dVdt)_Lyle.dat", "0 20 0 1 10 1\n");
  EXPECT_EQ(LocateThresholdFile(s, Family::Lyle), shipped);
  EXPECT_EQ(LocateThresholdFile(s, Family::Chow), std::nullopt);
  EXPECT_EQ(LocateThresholdFile(s, Family::Calmar), std::nullopt);
  const std::string local = dir.Write("work/set_VTh(dVdt)_Lyle.dat", "0 20 0 1 10 1\n");
  EXPECT_EQ(LocateThresholdFile(s, Family::Lyle), local);
  // Without a shipped folder only the working folder counts.
  s.DataDir.clear();
  EXPECT_EQ(LocateThresholdFile(s, Family::Lyle), local);
  fs::remove(local);
  EXPECT_EQ(LocateThresholdFile(s, Family::Lyle), std::nullopt);
}

TEST(ThresholdFile, BothEnginesReadTheShippedLyleTableAlike) {
  auto s = test::PresetSession("Lyle");
  TempDir dir;
  s->workDir = dir.path().string();
  s->DataDir = FindDataDir();
  s->NP.ThrModel = 1;
  s->SetDt(5e-5);
  s->SetTEnd(0.01);
  PrepareRun(*s);
  ASSERT_TRUE(LoadVThTable(*s, 1));
  const ThresholdTables& thr = s->inputs().thr;
  // The procedural table is sampled on the same squared abscissa, from the
  // same last usable row: the two agree on every node.
  EXPECT_DOUBLE_EQ(thr.ThrTableStep, thr.VThStep[1]);
  ASSERT_GT(thr.ThrTableStep, 0);
  int equal = 0;
  for (int k = 0; k <= kVThIntervals; ++k) equal += thr.ThrTable[k] == thr.VThTable[1][k];
  EXPECT_GT(equal, kVThIntervals - 3);  // they differ only in how the first interval starts
  // A threshold between 5 and 25 mV over the whole table: a CA1 cell's.
  for (int k = 0; k <= kVThIntervals; ++k) {
    EXPECT_GT(thr.VThTable[1][k], 5) << k;
    EXPECT_LT(thr.VThTable[1][k], 25) << k;
  }
  EXPECT_TRUE(s->logs.Messages.empty());
}

}  // namespace
}  // namespace hhlab
