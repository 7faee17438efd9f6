// The parameter-file reader: tokens, comments, sections, the value rules and
// the parameter log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "io/defaults.h"
#include "io/param_file.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using Lines = std::vector<std::string>;

// A session with the program's defaults and an empty log.
Session Fresh() {
  Session s;
  SetDefaultParameters(s);
  return s;
}

void ReadAll(Session& s, std::string_view text) { ReadSectionText(s, text, "test.id", kAnyMarker, kAnyMarker); }

TEST(ParamFile, SectionAppliesOnlyAssignmentsBetweenItsMarkers) {
  Session s = Fresh();
  const double gK = s.NP.gK, gL = s.NP.gL;
  ReadSectionText(s,
                  "gK:=5;\n"
                  "HodgkinPhysParameters\n"
                  "  gNa:=7;  VNa:=0.04;\n"
                  "KeepParams=0\n"
                  "  gL:=9;\n",
                  "test.id", "HodgkinPhysParameters", "KeepParams=0");
  EXPECT_EQ(s.NP.gK, gK);  // before the start marker
  EXPECT_EQ(s.NP.gNa, 7);
  EXPECT_EQ(s.NP.VNa, 0.04);
  EXPECT_EQ(s.NP.gL, gL);  // after the end marker
  EXPECT_EQ(s.logs.ParamsMemo, (Lines{"gNa:=7;", "VNa:=0.04;"}));
}

TEST(ParamFile, KeepParamsMarkerIsNotTheKeepParamsAssignment) {
  const std::string text =
      "HodgkinPhysParameters gK:=1; KeepParams:=0; gNa:=2;\n"
      "KeepParams=0\n"
      "gL:=3; KeepParams:=1;\n"
      "ParametersFromFile\n";
  Session s = Fresh();
  s.run.KeepParams = 1;
  ReadSectionText(s, text, "test.id", "HodgkinPhysParameters", "KeepParams=0");
  EXPECT_EQ(s.NP.gK, 1);
  EXPECT_EQ(s.run.KeepParams, 0);  // the assignment, which does not end the section
  EXPECT_EQ(s.NP.gNa, 2);
  EXPECT_NE(s.NP.gL, 3);
  ReadSectionText(s, text, "test.id", "KeepParams=0", "ParametersFromFile");
  EXPECT_EQ(s.NP.gL, 3);
  EXPECT_EQ(s.run.KeepParams, 1);
}

TEST(ParamFile, NumericValuesHaveNoLetterButLowercaseE) {
  struct Case {
    std::string value;
    bool applied;
    double expected;
  };
  const std::vector<Case> cases{
      {"1e-2", true, 0.01},  {"1E-2", false, 0},   {"-0.06", true, -0.06}, {"5e-5", true, 5e-5},
      {"100", true, 100},    {"+0.5", true, 0.5},  {"0.5d", false, 0},     {"NoFile", false, 0},
  };
  // Vh takes any finite number, so that only the number rules decide.
  for (const Case& c : cases) {
    Session s = Fresh();
    const double before = s.run.Vh;
    ReadAll(s, "Vh:=" + c.value + ";");
    if (c.applied) {
      EXPECT_EQ(s.run.Vh, c.expected) << c.value;
      EXPECT_EQ(s.logs.ParamsMemo, Lines{"Vh:=" + c.value + ";"}) << c.value;
    } else {
      EXPECT_EQ(s.run.Vh, before) << c.value;
      EXPECT_TRUE(s.logs.ParamsMemo.empty()) << c.value;  // ignored without a message
    }
    EXPECT_EQ(IsNumericValue(c.value), c.applied) << c.value;
  }
}

TEST(ParamFile, RunLengthFromAFileKeepsNStepsInStep) {
  Session s = Fresh();
  ReadAll(s, "t_end:=1e-2;");
  EXPECT_EQ(s.run.NSteps, 200);  // 0.01 s / 5e-5 s
}

TEST(ParamFile, QuotedAndBareTextAreTheSameAndLoggedWithQuotes) {
  for (const std::string text : {"HH_type:='Lyle';", "HH_type:=Lyle;", "HH_type := \"Lyle\" ;"}) {
    Session s = Fresh();
    ReadAll(s, text);
    EXPECT_EQ(s.NP.HH_type, "Lyle") << text;
    EXPECT_EQ(s.logs.ParamsMemo, Lines{"HH_type:='Lyle';"}) << text;
  }
}

TEST(ParamFile, ValueOfTheWrongKind) {
  Session s = Fresh();
  const NeuronProperties before = s.NP;
  ReadAll(s, "HH_type:=5; gL:=abc; IfBlockNa:='x';");
  EXPECT_EQ(s.NP, before);  // nothing set
  // A number for a text key is still echoed; text for a number key is not.
  EXPECT_EQ(s.logs.ParamsMemo, Lines{"HH_type:=5;"});
}

TEST(ParamFile, BackslashEndsTheSampleFileName) {
  Session s = Fresh();
  s.inputs().samples.Smpl = 3;
  ReadAll(s, "SmplFile[Smpl]:='Data\\gNa-40.d';");
  EXPECT_EQ(s.inputs().samples.SmplFile[3], "Data");
  EXPECT_EQ(s.inputs().samples.SmplFile[1], "");
}

TEST(ParamFile, SampleFileGoesToTheSampleSelectedWhenRead) {
  Session s = Fresh();
  s.inputs().samples.Smpl = 20;
  ReadAll(s, "SmplFile[Smpl]:=gK.d;");
  EXPECT_EQ(s.inputs().samples.SmplFile[20], "gK.d");
  s.inputs().samples.Smpl = 21;  // names no sample: nothing is stored anywhere
  ReadAll(s, "SmplFile[Smpl]:=other.d;");
  for (const std::string& f : s.inputs().samples.SmplFile) EXPECT_NE(f, "other.d");
}

TEST(ParamFile, AnyModeAppliesInFileOrder) {
  Session s = Fresh();
  ReadAll(s, "gL:=0.2; gL:=0.3;");
  EXPECT_EQ(s.NP.gL, 0.3);
  EXPECT_EQ(s.logs.ParamsMemo, (Lines{"gL:=0.2;", "gL:=0.3;"}));
}

TEST(ParamFile, CommentsAndSeparators) {
  struct Case {
    std::string text;
    bool applied;
  };
  const std::vector<Case> cases{
      {"gL:=4;", true},
      {"gL :=4;", true},               // spaces may stand before ":"
      {"gL  \r\n :=4;", true},         // and line breaks after a space
      {"gL {note} :=4;", true},        // and brace comments
      {"gL{note}:=4;", true},          // a brace right after the key is a comment too
      {"gL\t:=4;", false},             // a tab may not
      {"gL // note\n:=4;", false},     // nor a line comment
      {"// gL:=4;\n", false},
      {"{ gL:=4; }", false},
      {"{ gL:=5; \n gL:=6 }  gL:=4;", true},
      {"gK:=1/gL:=4;", true},          // a single "/" separates
      {"gL:= // c\n 4;", true},        // comments before the value are skipped
  };
  for (const Case& c : cases) {
    Session s = Fresh();
    ReadAll(s, c.text);
    EXPECT_EQ(s.NP.gL == 4, c.applied) << c.text;
  }
}

TEST(ParamFile, ColonWithoutEqualsIsReportedAndStillAssigns) {
  Session s = Fresh();
  ReadAll(s, "gL:5; gK: 6; gNa:=7;");
  EXPECT_EQ(s.NP.gL, 5);
  EXPECT_EQ(s.NP.gK, 6);
  EXPECT_EQ(s.NP.gNa, 7);
  EXPECT_EQ(s.logs.SimplexMemo, (Lines{"Bad format of input file", "Bad format of input file"}));
}

TEST(ParamFile, ModelPresetActionRunsFirstAndIsLogged) {
  Session s = Fresh();
  ReadAll(s, "HH_type:='Calmar'; gNa:=1; HodgkinPhysParameters(NP):=0; gK:=2;");
  EXPECT_EQ(s.NP.gNa, 120);  // the squid-axon preset replaced the file's 1
  EXPECT_EQ(s.NP.gK, 2);
  EXPECT_EQ(s.logs.ParamsMemo,
            (Lines{"HH_type:='Calmar';", "gNa:=1;", "HodgkinPhysParameters(NP):=0;", "gK:=2;"}));
}

TEST(ParamFile, OnlyFileKeysAreRead) {
  Session s = Fresh();
  const double dt = s.run.dt;
  ReadAll(s, "dt:=0.001; gH:=5; tt:=10; NoSuchKey:=1;");
  EXPECT_EQ(s.run.dt, dt);
  EXPECT_EQ(s.NP.gH, 0);
  EXPECT_EQ(s.run.tt, 0);
  EXPECT_TRUE(s.logs.ParamsMemo.empty());
}

TEST(ParamFile, EndMarkerAsAValueEndsTheSection) {
  Session s = Fresh();
  ReadSectionText(s, "Start File_u_s:=Stop; gL:=4;", "test.id", "Start", "Stop");
  EXPECT_EQ(s.run.File_u_s, "Stop");
  EXPECT_NE(s.NP.gL, 4);
}

TEST(ParamFile, MissingMarkers) {
  Session s = Fresh();
  ReadSectionText(s, "gL:=4;", "test.id", "HodgkinPhysParameters", "KeepParams=0");
  EXPECT_NE(s.NP.gL, 4);  // no start marker: nothing applies
  ReadSectionText(s, "HodgkinPhysParameters gL:=4; gK:=5;", "test.id", "HodgkinPhysParameters", "KeepParams=0");
  EXPECT_EQ(s.NP.gK, 5);  // no end marker: read to the end
}

TEST(ParamFile, ConversionErrorNamesFileAndLineAndStopsThePass) {
  for (const auto& [text, line] : std::vector<std::pair<std::string, int>>{
           {"gL:=1;\nIfBlockNa:=2.5;\ngK:=3;", 2},
           {"gL:=1;\r\n\r\nVNa:=-;\r\ngK:=3;", 3},
           {"gL:=1;\nNSmpls:=99999999999;\ngK:=3;", 2},
           {"gL:=1;\ngK:=3;\nVK:=", 3}}) {
    Session s = Fresh();
    const double gK = s.NP.gK;
    try {
      ReadAll(s, text);
      FAIL() << "no error for " << text;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_EQ(e.file(), "test.id");
      EXPECT_EQ(e.line(), line) << text;
    }
    EXPECT_EQ(s.NP.gL, 1);  // made before the error: stays
    if (line < 3) {
      EXPECT_EQ(s.NP.gK, gK);  // after it: not made
    }
  }
}

// The rules --set and the fields keep hold for files too: the value is
// refused at its line and not applied; what the file set before it stays.
TEST(ParamFile, ValueOutsideItsRuleIsRefusedAtItsLine) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"t_end:=0;", "t_end must be greater than 0"},
      {"t_end:=-0.1;", "t_end must be greater than 0"},
      {"Square:=0;", "Square must be greater than 0"},
      {"sc_Simplex:=0;", "sc_Simplex must be nonzero"},
      {"HH_order:='3-points';", "HH_order must be"},
      {"HH_type:='Bogus';", "HH_type must be one of"},
      {"NaR_type:=Other;", "NaR_type must be"},
      {"a3NaR:=0;", "a3NaR must be nonzero"},
      {"gK:=-1;", "gK must be 0 or more"},
      {"NSmpls:=0;", "NSmpls must be between 1 and 20"},
      {"IfBlockNa:=2;", "IfBlockNa must be 0 or 1"},
      {"If_I_V_or_g:=4;", "If_I_V_or_g must be 1"},
  };
  for (const auto& [assignment, message] : cases) {
    Session s = Fresh();
    const Session before = s;
    try {
      ReadAll(s, "gL:=1;\n\n" + assignment + "\ngNa:=3;");
      FAIL() << "accepted " << assignment;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_EQ(e.file(), "test.id");
      EXPECT_EQ(e.line(), 3) << assignment;
      EXPECT_NE(e.message().find(message), std::string::npos) << e.message();
    }
    EXPECT_EQ(s.NP.gL, 1);
    EXPECT_EQ(s.NP.gNa, before.NP.gNa) << assignment;
    EXPECT_EQ(s.run.t_end, before.run.t_end) << assignment;
    EXPECT_EQ(s.NP.HH_order, before.NP.HH_order) << assignment;
    EXPECT_EQ(s.NP.a3NaR, before.NP.a3NaR) << assignment;
  }
}

// ro and HH_order may come in either order within a section: the rule tying
// them is judged when the section ends, at the last line that set one of them.
TEST(ParamFile, RuleTyingTwoValuesIsJudgedWhenTheSectionEnds) {
  Session s = Fresh();
  EXPECT_NO_THROW(ReadAll(s, "ro:=0;\nHH_order:='2-points';\nro:=0.5;"));
  EXPECT_EQ(s.NP.ro, 0.5);
  for (const auto& [text, line] : std::vector<std::pair<std::string, int>>{
           {"HH_order:='2-points';\ngL:=1;\nro:=0;\ngK:=2;", 3},
           {"ro:=0;\n\nHH_order:='2-points';", 3},
           {"t_end:=1e-6;", 1}}) {
    Session t = Fresh();
    try {
      ReadAll(t, text);
      FAIL() << "accepted " << text;
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), "test.id");
      EXPECT_EQ(e.line(), line) << text;
    }
  }
  // A section that sets neither leaves the judgement to the check before a run.
  Session u = Fresh();
  u.NP.HH_order = "2-points";
  u.NP.ro = 0;
  EXPECT_NO_THROW(ReadAll(u, "gK:=2;"));
}

TEST(ParamFile, FileThatCannotBeOpenedIsAnInputErrorNamingIt) {
  test::TempDir dir;
  Session s = Fresh();
  s.workDir = dir.path().string();
  try {
    ReadSection(s, "missing.id", kAnyMarker, kAnyMarker);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Input);
    EXPECT_EQ(e.file(), dir.File("missing.id"));
  }
}

TEST(ParamFile, ReadsFilesRelativeToTheWorkingDirectory) {
  test::TempDir dir;
  dir.Write("a.id", "CommonParametersFromFile HH_type:='Chow'; HodgkinPhysParameters");
  Session s = Fresh();
  s.workDir = dir.path().string();
  ReadSection(s, "a.id", "CommonParametersFromFile", "HodgkinPhysParameters");
  EXPECT_EQ(s.NP.HH_type, "Chow");
}

TEST(ParamFile, TypedParametersAreSavedAsMemoIdAndApplied) {
  test::TempDir dir;
  Session s = Fresh();
  s.workDir = dir.path().string();
  const Lines typed{"HH_type:='Calmar';", "Here you can set any parameters. DblClick to finish.", "gL:=0.2;",
                    "gL:=0.3;"};
  ApplyTypedParameters(s, typed);
  EXPECT_EQ(s.NP.HH_type, "Calmar");
  EXPECT_EQ(s.NP.gL, 0.3);
  EXPECT_EQ(test::ReadAll(dir.File("Memo.id")),
            "HH_type:='Calmar';\r\nHere you can set any parameters. DblClick to finish.\r\ngL:=0.2;\r\ngL:=0.3;\r\n");
  EXPECT_EQ(s.logs.ParamsMemo, (Lines{"HH_type:='Calmar';", "gL:=0.2;", "gL:=0.3;"}));
  // The echo is itself a valid file: applying it again changes nothing.
  const NeuronProperties after = s.NP;
  ApplyTypedParameters(s, s.logs.ParamsMemo);
  EXPECT_EQ(s.NP, after);
}

}  // namespace
}  // namespace hhlab
