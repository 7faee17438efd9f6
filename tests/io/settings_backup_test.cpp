#include "io/settings_backup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "core/error.h"
#include "engine/object/presets.h"
#include "fit/fit_table.h"
#include "workbench/session_start.h"
#include "support/comma_locale.h"
#include "support/full_folder.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

namespace fs = std::filesystem;

class SettingsBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hhlab_backup_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // A session as the program has it: a backup is written from one.
    StartSession(s, dir.string());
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
  // A session as the program starts: everything listed comes from the files.
  Session t;
  StartSession(t, s.workDir);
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

// A backup is a file like any other: values that no other path lets in are
// refused, naming the file, and the session stays as it was.
TEST_F(SettingsBackupTest, RestoredValuesOutsideTheirRulesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
    const char* named;
  };
  const std::vector<Case> cases{
      // The reader may refuse a non-finite number as text already; either way it is refused.
      {"NaN", [](Session& b) { b.NP.gNaR = std::numeric_limits<double>::quiet_NaN(); }, nullptr},
      {"inf", [](Session& b) { b.run.Iind = std::numeric_limits<double>::infinity(); }, nullptr},
      {"NSteps", [](Session& b) { b.run.NSteps = 2147483647; }, "NSteps"},
      {"Smpl", [](Session& b) { b.inputs().samples.Smpl = 99; }, "Smpl"},
      {"NSmpls", [](Session& b) { b.inputs().samples.NSmpls = -7; }, "NSmpls"},
      {"HH_type", [](Session& b) { b.NP.HH_type = "Bogus"; }, "HH_type"},
      {"ro", [](Session& b) { b.NP.ro = 0; }, "2-points"},
      {"NFit", [](Session& b) { b.fit.NFit = 40; }, "NFit"},
  };
  for (const Case& c : cases) {
    Session written = s;
    c.change(written);
    SaveSettings(written);
    Session t = s;
    t.NP.gK = 4.5;
    const Session before = t;
    try {
      RestoreSettings(t);
      ADD_FAILURE() << "restored " << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input) << c.what;
      EXPECT_EQ(e.file(), (dir / kSettingsFile).string()) << c.what;
      if (c.named) {
        EXPECT_NE(e.message().find(c.named), std::string::npos) << c.what << ": " << e.message();
      }
    }
    EXPECT_EQ(t.NP, before.NP) << c.what;
    EXPECT_EQ(t.run.NSteps, before.run.NSteps) << c.what;
    EXPECT_EQ(t.inputs().samples.Smpl, before.inputs().samples.Smpl) << c.what;
  }
}

TEST_F(SettingsBackupTest, SaveWritesThroughNoPlantedLink) {
  // Links planted where a fixed temporary name would be written, and at the
  // backup names themselves: the save replaces the links, never their targets.
  const std::string victim = (dir / "victim").string();
  std::ofstream(victim) << "precious";
  for (const char* name : {"settings.bak.tmp", "safeArrs.bak.tmp", "settings.bak", "safeArrs.bak"})
    fs::create_symlink(victim, dir / name);
  SaveSettings(s);
  EXPECT_EQ(test::ReadAll(victim), "precious");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / kSettingsFile)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / kArraysFile)));
  Session t;
  StartSession(t, s.workDir);
  RestoreSettings(t);
  EXPECT_EQ(t.fit.BestF, s.fit.BestF);
}

TEST_F(SettingsBackupTest, TwoFilesOfDifferentSavesAreRefused) {
  // Two saves into one folder, as two programs at the same moment could
  // leave them: the text file of one beside the block file of the other.
  const double gNaRofA = s.NP.gNaR;
  SaveSettings(s);
  const std::string textA = test::ReadAll((dir / kSettingsFile).string());
  const std::string binA = test::ReadAll((dir / kArraysFile).string());
  s.NP.gNaR = 77;
  SaveSettings(s);
  const std::string textB = test::ReadAll((dir / kSettingsFile).string());
  const std::string binB = test::ReadAll((dir / kArraysFile).string());
  ASSERT_EQ(binA.size(), binB.size());
  ASSERT_NE(textA, textB);
  struct Pair {
    const std::string *text, *bin;
    bool accepted;
  };
  for (const Pair& p : {Pair{&textA, &binB, false}, Pair{&textB, &binA, false}, Pair{&textA, &binA, true},
                        Pair{&textB, &binB, true}}) {
    std::ofstream(dir / kSettingsFile, std::ios::binary) << *p.text;
    std::ofstream(dir / kArraysFile, std::ios::binary) << *p.bin;
    Session t;
    StartSession(t, s.workDir);
    t.NP.gNaR = 5;
    if (p.accepted) {
      EXPECT_NO_THROW(RestoreSettings(t));
      EXPECT_EQ(t.NP.gNaR, p.text == &textA ? gNaRofA : 77);
      continue;
    }
    try {
      RestoreSettings(t);
      ADD_FAILURE() << "a mixed pair was restored";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_NE(std::string(e.what()).find("different saves"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.NP.gNaR, 5);
  }
}

TEST_F(SettingsBackupTest, APairWithoutMarksIsRestored) {
  // Written before the files carried their pair mark: line 3 empty, nothing
  // after block 3. Taken as it is.
  SaveSettings(s);
  std::string text = test::ReadAll((dir / kSettingsFile).string());
  std::string bin = test::ReadAll((dir / kArraysFile).string());
  size_t line3 = 0;
  for (int n = 0; n < 2; ++n) line3 = text.find("\r\n", line3) + 2;
  const size_t end3 = text.find("\r\n", line3);
  ASSERT_EQ(text.compare(line3, 5, "pair "), 0);
  const size_t mark = end3 - line3;
  text.erase(line3, mark);
  bin.resize(bin.size() - 4 - mark);
  std::ofstream(dir / kSettingsFile, std::ios::binary) << text;
  std::ofstream(dir / kArraysFile, std::ios::binary) << bin;
  Session t;
  StartSession(t, s.workDir);
  RestoreSettings(t);
  EXPECT_EQ(t.NV.V, s.NV.V);
  EXPECT_EQ(t.fit.FitVec, s.fit.FitVec);
  // A marked text file beside an unmarked block file is a mixed pair.
  SaveSettings(s);
  std::ofstream(dir / kArraysFile, std::ios::binary) << bin;
  EXPECT_THROW(RestoreSettings(t), Error);
}

TEST_F(SettingsBackupTest, RestoreRefusesWhatIsNoRegularFileOrTooLarge) {
  SaveSettings(s);
  const fs::path text = dir / kSettingsFile;
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a 17 MiB file", [](const fs::path& p) {
         std::ofstream(p) << "x";
         fs::resize_file(p, size_t{17} << 20);
       }},
  };
  for (const Case& c : cases) {
    fs::remove(text);
    c.make(text);
    Session t = s;
    t.NP.gNa = 1234;
    try {
      RestoreSettings(t);
      ADD_FAILURE() << c.what << " was restored";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input) << c.what;
      EXPECT_EQ(e.file(), text.string()) << c.what;
    }
    EXPECT_EQ(t.NP.gNa, 1234) << c.what;
  }
}

TEST_F(SettingsBackupTest, AFullDiskKeepsThePreviousPairAndLeavesNoTemporary) {
  test::FullFolder full;
  if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  s.workDir = full.path().string();
  SaveSettings(s);
  const std::string text = test::ReadAll(full.File(kSettingsFile));
  const std::string bin = test::ReadAll(full.File(kArraysFile));
  full.Fill();
  s.NP.gNaR = 77;
  s.fit.ProgressLine = std::string(20000, 'p');  // more than a page: the write cannot fit
  try {
    SaveSettings(s);
    FAIL() << "a save onto a full disk succeeded";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::IO);
  }
  EXPECT_EQ(test::ReadAll(full.File(kSettingsFile)), text);
  EXPECT_EQ(test::ReadAll(full.File(kArraysFile)), bin);
  EXPECT_EQ(full.Listing(), (std::vector<std::string>{kArraysFile, kSettingsFile}));
}

TEST_F(SettingsBackupTest, ReadsBackWhatItWroteUnderACommaLocale) {
  // The GUI runs in the user's locale; a backup written and read there is
  // the same file as anywhere else.
  SaveSettings(s);
  const std::string plain = test::ReadAll((dir / kSettingsFile).string());
  test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma installed (scripts/test creates de_DE.UTF-8)";
  SaveSettings(s);
  const std::string underComma = test::ReadAll((dir / kSettingsFile).string());
  // Only the pair mark on line 3 differs between two saves.
  const auto withoutMark = [](std::string text) {
    const size_t mark = text.find("\r\npair ") + 2;
    return text.erase(mark, text.find("\r\n", mark) - mark);
  };
  EXPECT_EQ(withoutMark(underComma), withoutMark(plain));
  Session t;
  StartSession(t, s.workDir);
  RestoreSettings(t);
  EXPECT_EQ(t.run.dt, s.run.dt);
  EXPECT_EQ(t.NV.V, s.NV.V);
  EXPECT_EQ(t.fit.BestF, s.fit.BestF);
}

TEST_F(SettingsBackupTest, ValuesThatAreNotFiniteReadBackAsWritten) {
  // A diverged last step leaves such currents; the words the writer uses for
  // them are read back, and whether they may be used is decided elsewhere.
  s.proc.INA = std::numeric_limits<double>::quiet_NaN();
  s.proc.IK = -std::numeric_limits<double>::infinity();
  SaveSettings(s);
  Session t;
  StartSession(t, s.workDir);
  RestoreSettings(t);
  EXPECT_TRUE(std::isnan(t.proc.INA));
  EXPECT_EQ(t.proc.IK, -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace hhlab
