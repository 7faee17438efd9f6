#include "fit/approximation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fit/fit_table.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"
#include "workbench/session_start.h"

namespace hhlab {
namespace {

std::unique_ptr<Session> BuiltinSession() {
  auto s = std::make_unique<Session>();
  StartSession(*s, "/tmp");
  return s;
}

// The deviation of the model from every curve but the zero one (the resting
// conductance is not zero), and the summed objective of a fit.
struct Deviations {
  double worst = 0;  // RmsDev of the worst curve that is not zero.d
  double objective = 0;
};

Deviations Deviate(Session& s) {
  Deviations d;
  for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    const double R = RunClamp(s);
    d.objective += R / s.inputs().samples.sc_Simplex;
    if (s.inputs().samples.SmplFile[k].find("zero.d") == std::string::npos) d.worst = std::max(d.worst, R);
  }
  return d;
}

TEST(Approximation, ChoosingAnIonSelectsItsCurvesItsCurrentAndItsCoefficients) {
  struct Case {
    ApproxIon ion;
    int NSmpls, IfBlockNaR, IfBlockK, NFit;
    const char* fitIon;
  };
  for (const Case c : {Case{ApproxIon::Na, 10, 0, 1, 12, "Na"}, Case{ApproxIon::K, 7, 1, 0, 7, "K"}}) {
    auto s = BuiltinSession();
    s->NP.VNaR = 0.045;
    s->NP.VK = -0.08;
    // The other choice first, so that every value below is set by this one.
    SelectApproxIon(*s, c.ion == ApproxIon::Na ? ApproxIon::K : ApproxIon::Na);
    ApplyApproxChecks(*s, ApproxChecksFor(c.ion == ApproxIon::Na ? ApproxIon::K : ApproxIon::Na));
    SelectApproxIon(*s, c.ion);
    ApplyApproxChecks(*s, ApproxChecksFor(c.ion));
    SCOPED_TRACE(c.fitIon);
    EXPECT_EQ(s->inputs().samples.NSmpls, c.NSmpls);
    EXPECT_EQ(s->NP.IfBlockNaR, c.IfBlockNaR);
    EXPECT_EQ(s->NP.IfBlockK, c.IfBlockK);
    EXPECT_EQ(s->run.Vrev_g, c.ion == ApproxIon::Na ? 0.045 : -0.08);  // g is read out against the ion's reversal
    EXPECT_EQ(s->settings.FitIon, c.fitIon);
    ReadFitMarks(*s);
    EXPECT_EQ(s->fit.NFit, c.NFit);
    // Only the chosen group's coefficients are fitted, b2K never.
    for (const ApproxCoefficient& a : ApproxNaGroup())
      EXPECT_EQ(s->fit.FitTable[FitRowByName(a.param)].mark, c.ion == ApproxIon::Na) << a.param;
    for (const ApproxCoefficient& a : ApproxKGroup())
      EXPECT_EQ(s->fit.FitTable[FitRowByName(a.param)].mark, c.ion == ApproxIon::K && a.param != "b2K") << a.param;
  }
  // The boxes at program start are the Simplex menu's start state.
  auto s = BuiltinSession();
  const auto menu = s->fit.MenuChecked;
  ApplyApproxChecks(*s, ApproxChecksFor(ApproxIon::Na));
  EXPECT_EQ(s->fit.MenuChecked, menu);
}

// The squid axon's own kinetics are what the curves were computed with: from
// them every curve is met, and the fit works on the first curve alone until
// an ion is chosen again.
TEST(Approximation, SquidStartMeetsEveryCurve) {
  for (const ApproxIon ion : {ApproxIon::Na, ApproxIon::K}) {
    SCOPED_TRACE(std::string(ApproxIonName(ion)));
    auto s = BuiltinSession();
    s->settings.FitIon = std::string(ApproxIonName(ion));
    SetHHApproxFromSquid(*s);
    EXPECT_EQ(s->inputs().samples.NSmpls, 1);
    EXPECT_EQ(s->inputs().samples.Smpl, 0);
    EXPECT_EQ(s->NP.HH_type, "Calmar");
    EXPECT_EQ(s->NP.gNaR, 120);
    EXPECT_EQ(s->NP.d3NaR, 10);
    EXPECT_EQ(s->NP.VNaR, s->NP.VNa);
    // The clamp steps start from the data set's rest.
    EXPECT_EQ(s->NP.Vrest, -0.06);
    SelectApproxIon(*s, ion);
    EXPECT_LT(Deviate(*s).worst, 1e-6);
  }
}

TEST(Approximation, ReverseProblemConvergesAndLowersTheResidual) {
  struct Case {
    ApproxIon ion;
    double atMost;  // of the starting objective
  };
  for (const Case c : {Case{ApproxIon::Na, 0.2}, Case{ApproxIon::K, 0.8}}) {
    SCOPED_TRACE(std::string(ApproxIonName(c.ion)));
    auto s = BuiltinSession();
    SelectApproxIon(*s, c.ion);
    ApplyApproxChecks(*s, ApproxChecksFor(c.ion));
    s->settings.Tolerance = 1e-3;
    const double b2K = s->NP.b2K;
    const double before = Deviate(*s).objective;
    ASSERT_EQ(SolveReverseProblem(*s), SimplexOutcome::Converged);
    EXPECT_NEAR(s->fit.StartF, before, 1e-9 * before);
    EXPECT_LT(s->fit.BestF, c.atMost * s->fit.StartF);
    EXPECT_EQ(s->NP.b2K, b2K);
    // The fitted coefficients are in the model: its deviation is the best one.
    EXPECT_NEAR(Deviate(*s).objective, s->fit.BestF, 1e-9 * s->fit.BestF);
  }
}

// The curves as the figures and the fit see them: the transient sodium
// conductance peaks within a millisecond or two, the potassium conductance
// rises through the step and falls after it.
TEST(Approximation, CurvesReadAsConductancesOverTime) {
  auto s = BuiltinSession();
  const ApproxCurve na = ReadApproxCurve(*s, ApproxIon::Na, 3);
  EXPECT_EQ(na.file, "gNa-0.d");
  ASSERT_EQ(na.t_ms.size(), na.g.size());
  EXPECT_DOUBLE_EQ(na.t_ms[1] - na.t_ms[0], 0.05);
  const auto peak = std::max_element(na.g.begin(), na.g.end());
  EXPECT_GT(*peak, 10);
  EXPECT_LT(na.t_ms[static_cast<size_t>(peak - na.g.begin())], 2);
  EXPECT_LT(na.g.back(), 0.2 * *peak);

  const ApproxCurve k = ReadApproxCurve(*s, ApproxIon::K, 4);
  EXPECT_EQ(k.file, "gK+20_step4_68ms.d");
  const auto at = [&](double ms) { return k.g[static_cast<size_t>(ms / 0.05 + 0.5)]; };
  EXPECT_LT(at(1), at(2));
  EXPECT_LT(at(2), at(4.5));
  EXPECT_GT(at(4.5), 2 * at(9));
  // Reading leaves the session as it was.
  EXPECT_EQ(s->inputs().samples.Smpl, 1);
  EXPECT_EQ(s->settings.FitIon, "Na");
}

}  // namespace
}  // namespace hhlab
