// The rules of the parameter values over a whole session: every session the
// program builds keeps them, and each kind of broken value is named.
#include "io/param_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/object/presets.h"
#include "workbench/session_start.h"
#include "io/load_sequence.h"

namespace hhlab {
namespace {

Session Started() {
  Session s;
  StartSession(s, HHLAB_SOURCE_DIR);
  return s;
}

// The runs refuse a session that breaks a rule, so no session the program
// builds may break one: the start, every built-in sample, every family's
// preset in both orders with and without the simplified models, and every
// sample of every example file.
TEST(ParamCheck, EverySessionTheProgramBuildsKeepsTheRules) {
  const Session start = Started();
  EXPECT_EQ(SessionValueProblem(start), "");
  for (int k = 0; k <= 10; ++k) {
    Session s = start;
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    EXPECT_EQ(SessionValueProblem(s), "") << "built-in sample " << k;
  }
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"})
    for (const char* order : {"1-point", "2-points"})
      for (const char* NaR : {"Cummins", "Zastek"})
        for (int simplified = 0; simplified < 3; ++simplified) {
          Session s = start;
          s.NP.HH_type = family;
          s.NP.HH_order = order;
          s.NP.NaR_type = NaR;
          s.NP.ThrModel = simplified == 1;
          s.NP.LIF_model = simplified == 2;
          SetNrnPars(s.NP);
          EXPECT_EQ(SessionValueProblem(s), "") << family << " " << order << " " << NaR << " " << simplified;
        }
  for (const auto& e : std::filesystem::directory_iterator(std::string(HHLAB_SOURCE_DIR) + "/examples")) {
    if (e.path().extension() != ".id") continue;
    Session s = start;
    s.ParamFileName = e.path().string();
    LoadParameterFile(s);
    for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
      s.inputs().samples.Smpl = k;
      LoadSampleParameters(s);
      EXPECT_EQ(SessionValueProblem(s), "") << e.path() << " sample " << k;
    }
  }
}

TEST(ParamCheck, SessionValueProblemNamesTheFirstBrokenValue) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
    const char* named;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases{
      {"NaN conductance", [&](Session& s) { s.NP.gNaR = nan; }, "gNaR must be a finite number (it is nan)"},
      {"infinite holding potential", [&](Session& s) { s.run.Vh = inf; }, "Vh must be a finite number"},
      {"zero area", [](Session& s) { s.NP.Square = 0; }, "Square must be greater than 0"},
      {"zero slope", [](Session& s) { s.NP.a3NaR = 0; }, "a3NaR must be nonzero"},
      {"zero fit scale", [](Session& s) { s.inputs().samples.sc_Simplex = 0; }, "sc_Simplex must be nonzero"},
      {"negative sample count", [](Session& s) { s.inputs().samples.NSmpls = -7; }, "NSmpls must be between 1 and 20"},
      {"unknown family", [](Session& s) { s.NP.HH_type = "Bogus"; }, "HH_type must be one of"},
      {"unknown order", [](Session& s) { s.NP.HH_order = "3-points"; }, "HH_order must be"},
      {"2-points without ro",
       [](Session& s) {
         s.NP.HH_order = "2-points";
         s.NP.ro = 0;
       },
       "\"2-points\" needs ro=gd/gs > 0"},
      {"run shorter than a step", [](Session& s) { s.SetTEnd(s.run.dt / 2); }, "t_end must hold at least one"},
      {"sample beyond the columns", [](Session& s) { s.inputs().samples.Smpl = 99; }, "Smpl must be a sample between 0 and 20"},
      {"step count of another run", [](Session& s) { s.run.NSteps = 2147483647; },
       "NSteps must be min(trunc(t_end/dt), 1000000) = "},
  };
  const Session start = Started();
  for (const Case& c : cases) {
    Session s = start;
    c.change(s);
    EXPECT_NE(SessionValueProblem(s).find(c.named), std::string::npos) << c.what << ": " << SessionValueProblem(s);
  }
}

TEST(ParamCheck, SettingOneValueIsJudgedWithTheValuesItIsTiedTo) {
  Session s = Started();
  const ParamInfo& dt = *FindParam("dt");
  const ParamInfo& t_end = *FindParam("t_end");
  const ParamInfo& ro = *FindParam("ro");
  const ParamInfo& order = *FindParam("HH_order");
  s.SetTEnd(0.01);
  EXPECT_EQ(RangeProblem(dt, s, 0.01), "");
  EXPECT_NE(RangeProblem(dt, s, 0.02), "");     // no step would fit into the run
  EXPECT_NE(RangeProblem(t_end, s, 1e-6), "");  // likewise
  s.NP.HH_order = "1-point";
  s.NP.ro = 0;
  EXPECT_EQ(RangeProblem(ro, s, 0.0), "");  // no dendrite: ro is not used
  EXPECT_NE(RangeProblem(order, s, std::string_view("2-points")), "");
  // A value the tied rule does not name is judged on its own, even in a
  // session that breaks that rule.
  s.NP.HH_order = "2-points";
  EXPECT_EQ(RangeProblem(*FindParam("gK"), s, 5.0), "");
  EXPECT_EQ(RangeProblem(ro, s, 0.5), "");
}

}  // namespace
}  // namespace hhlab
