// Opening a parameter file all or nothing: a file with any error or format
// problem leaves the session as it was.
#include "io/configuration_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "workbench/session_start.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

constexpr const char* kGood =
    "CommonParametersFromFile\n"
    "  HH_type:='Calmar'; NSmpls:=2; If_I_V_or_g:=2;\n"
    "HodgkinPhysParameters\n"
    "  gK:=0.8;\n"
    "KeepParams=0\n"
    "  Iind:=250;\n"
    "ParametersFromFile\n"
    "  SmplFile[Smpl]:='NoFile'; t_end:=0.01;\n"
    "ParametersFromFile2\n"
    "  SmplFile[Smpl]:='NoFile'; t_end:=0.02;\n"
    "end.\n";

class LoadConfigurationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSession(s, dir.path().string());
    s.NP.gNaR = 12.5;  // an edit of the user's that a refused file must not undo
    s.logs.FileNotes.push_back({"earlier.id", 1, "an earlier file's problem"});
  }
  test::TempDir dir;
  Session s;
};

TEST_F(LoadConfigurationFileTest, AGoodFileBecomesTheConfiguration) {
  const std::string sub = (dir.path() / "work").string();
  std::filesystem::create_directory(sub);
  LoadConfigurationFile(s, dir.Write("good.id", kGood), sub);
  EXPECT_EQ(s.NP.HH_type, "Calmar");
  EXPECT_EQ(s.inputs().samples.NSmpls, 2);
  EXPECT_EQ(s.run.Iind, 250);
  EXPECT_EQ(s.NP.gK, 0.8);
  EXPECT_EQ(s.ParamFileName, dir.File("good.id"));
  EXPECT_EQ(s.workDir, sub);
  EXPECT_TRUE(s.logs.FileNotes.empty());
}

TEST_F(LoadConfigurationFileTest, AnyProblemRefusesTheFileAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::string where;  // "file:line" expected in the message; empty: the file name only
  };
  const std::string good = kGood;
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  for (const Case& c : {
           Case{"colon.id", replace("gK:=0.8;", "gK:0.8;"), "colon.id:4"},             // format note, common part
           Case{"sample2.id", replace("t_end:=0.02;", "t_end:0.02;"), "sample2.id:10"},  // format note, sample 2
           Case{"number.id", replace("NSmpls:=2;", "NSmpls:=2.5;"), "number.id:2"},    // does not convert
       }) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.text);
    const std::string workDir = s.workDir;
    const std::string type = s.NP.HH_type;
    const double tEnd = s.run.t_end, Iind = s.run.Iind;
    const int32_t NSmpls = s.inputs().samples.NSmpls;
    try {
      LoadConfigurationFile(s, path, dir.path().string());
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_NE(std::string(e.what()).find(c.where + ":"), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.ParamFileName, "");
    EXPECT_EQ(s.workDir, workDir);
    EXPECT_EQ(s.NP.HH_type, type);
    EXPECT_EQ(s.NP.gNaR, 12.5);
    EXPECT_EQ(s.run.t_end, tEnd);
    EXPECT_EQ(s.run.Iind, Iind);
    EXPECT_EQ(s.inputs().samples.NSmpls, NSmpls);
    ASSERT_EQ(s.logs.FileNotes.size(), 1u);
    EXPECT_NE(s.logs.ParamsMemo.back().find("refused"), std::string::npos);
  }
  // A file that cannot be read: an I/O error, nothing changed.
  EXPECT_THROW(LoadConfigurationFile(s, dir.File("missing.id"), dir.path().string()), Error);
  EXPECT_EQ(s.ParamFileName, "");
  EXPECT_EQ(s.NP.gNaR, 12.5);
}

}  // namespace
}  // namespace hhlab
