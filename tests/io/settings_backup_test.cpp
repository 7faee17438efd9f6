#include "io/settings_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/error.h"
#include "engine/object/presets.h"
#include "fit/fit_table.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;

class SettingsBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hhlab_backup_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    s.workDir = dir.string();
    s.NP.HH_type = "Lyle";
    s.NP.HH_order = "2-points";
    SetNrnPars(s.NP);
    s.SetDt(2e-5);
    s.SetTEnd(0.0123);
    InitFitTable(s);
    ReadFitMarks(s);
    for (int j = 1; j <= s.fit.NFit; ++j) s.fit.FitVec[j] = 0.1 * j + 1.0 / 3;
    s.fit.nfunk = 77;
    s.fit.BestF = 1.0 / 7;
    s.fit.ProgressLine = "nfunk=  77,  F= 1.43E-0001";
    s.inputs().samples.SmplFile[3] = "gNa-0.d";
    s.inputs().samples.SmplFile[20] = "with space.d";
    s.inputs().samples.scy_Smpl = -1;
    s.ParamFileName = "AP.id";
    s.NV.V = -0.0612345678901234;
    s.NV.nA = 0.25;
    s.NV.phase = 2;
    s.proc.INA = -1e-300;
    s.run.uu = 0.0015;
    s.meas.nSpikes = 9;
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  Session s;
};

TEST_F(SettingsBackupTest, SaveThenRestoreLeavesEveryListedVariableUnchanged) {
  SaveSettings(s);
  const Session saved = s;
  Session t;  // a fresh session: everything listed comes from the files
  t.workDir = s.workDir;
  t.NP.NaR_type = "Cummins";  // not in the backup: must survive the restore
  RestoreSettings(t);
  EXPECT_EQ(t.run.dt, saved.run.dt);
  EXPECT_EQ(t.run.NSteps, saved.run.NSteps);
  EXPECT_EQ(t.NV.V, saved.NV.V);
  EXPECT_EQ(t.NV.nA, saved.NV.nA);
  EXPECT_EQ(t.NV.phase, 2);
  EXPECT_EQ(t.proc.INA, -1e-300);
  EXPECT_EQ(t.run.uu, saved.run.uu);
  EXPECT_EQ(t.meas.nSpikes, 9);
  EXPECT_EQ(t.ParamFileName, "AP.id");
  EXPECT_EQ(t.inputs().samples.SmplFile, saved.inputs().samples.SmplFile);
  EXPECT_EQ(t.fit.FitVec, saved.fit.FitVec);
  EXPECT_EQ(t.fit.FitRowOf, saved.fit.FitRowOf);
  for (int k = 1; k <= kFitRows; ++k) EXPECT_EQ(t.fit.FitTable[k], saved.fit.FitTable[k]) << k;
  EXPECT_EQ(t.fit.NFit, saved.fit.NFit);
  EXPECT_EQ(t.fit.BestF, saved.fit.BestF);
  EXPECT_EQ(t.fit.ProgressLine, saved.fit.ProgressLine);
  EXPECT_EQ(t.NP.HH_type, "Lyle");
  EXPECT_EQ(t.NP.HH_order, "2-points");
  EXPECT_EQ(t.NP.NaR_type, "Cummins");
  // Every numeric field of the record that the backup lists reads back bit for bit.
  NeuronProperties expect = saved.NP;
  expect.NaR_type = "Cummins";
  for (double NeuronProperties::*f : {&NeuronProperties::gKD, &NeuronProperties::Temp, &NeuronProperties::d4NaR,
                                      &NeuronProperties::Tr_NaR, &NeuronProperties::ro, &NeuronProperties::Vshift})
    EXPECT_EQ(t.NP.*f, expect.*f);
}

TEST_F(SettingsBackupTest, TextFileLayout) {
  SaveSettings(s);
  std::ifstream in(dir / kSettingsFile, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int lines = 0;
  for (size_t p = 0; (p = all.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 12);
  EXPECT_NE(all.find("\r\nAP.id\r\n"), std::string::npos);
  EXPECT_NE(all.find("\r\nLyle\r\n2-points\r\n"), std::string::npos);
}

TEST_F(SettingsBackupTest, MissingOrTruncatedFilesChangeNothing) {
  Session before = s;
  EXPECT_THROW(RestoreSettings(s), Error);  // nothing saved yet
  EXPECT_EQ(s.NP, before.NP);

  SaveSettings(s);
  s.NP.gNa = 99;
  s.inputs().samples.SmplFile[3] = "changed";
  before = s;
  // Cut the block file in the middle of the sample names.
  const fs::path arrays = dir / kArraysFile;
  fs::resize_file(arrays, fs::file_size(arrays) - 300);
  try {
    RestoreSettings(s);
    FAIL() << "a truncated block file was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(kArraysFile), std::string::npos) << e.what();
  }
  EXPECT_EQ(s.NP, before.NP);
  EXPECT_EQ(s.inputs().samples.SmplFile, before.inputs().samples.SmplFile);

  // A non-number in the text file.
  SaveSettings(s);
  std::ofstream(dir / kSettingsFile, std::ios::binary) << "1 2 x\r\n";
  EXPECT_THROW(RestoreSettings(s), Error);
  EXPECT_EQ(s.NP, before.NP);
}

}  // namespace
}  // namespace hhlab
