#include "fit/simplex.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/finite_state.h"
#include "core/number_text.h"
#include "io/param_check.h"

namespace hhlab {

namespace {

constexpr double kDefaultTolerance = 1e-4;

// The search state: vertices P[1..mpts][1..NFit], their values and the
// coordinate sums, 1-based as the algorithm is written.
class Simplex {
 public:
  Simplex(Session& s, const SimplexObjective& f) : s_(s), f_(f), n_(s.fit.NFit), mpts_(n_ + 1) {}

  // Start simplex around FitVec: vertex i scales parameter i by 1.1 + 0.01 i;
  // the last vertex is FitVec itself.
  void Start() {
    for (int i = 1; i <= mpts_; ++i) {
      for (int j = 1; j <= n_; ++j) P_[i][j] = s_.fit.FitVec[j];
      if (i <= n_) P_[i][i] = s_.fit.FitVec[i] * (1.1 + 0.01 * i);
    }
  }

  SimplexOutcome Minimize() {
    FitState& fit = s_.fit;
    if (!(s_.settings.Tolerance > 0)) s_.settings.Tolerance = kDefaultTolerance;
    for (int i = 1; i <= mpts_; ++i) Y_[i] = Evaluate(P_[i]);
    // The last vertex is the start point. Its value is taken from the search
    // itself: an objective whose runs carry state from sample to sample gives
    // another value on a fresh copy of the session.
    fit.StartF = Y_[mpts_];
    fit.nfunk = 0;
    SumVertices();
    fit.SimplexDone = 0;
    for (;;) {
      Rank();
      const double ftol = s_.settings.Tolerance;  // read every iteration: edits take effect
      const double F = Y_[ilo_];
      const double rtol = 2 * std::abs(Y_[ihi_] - Y_[ilo_]) / (std::abs(Y_[ihi_]) + std::abs(Y_[ilo_]) + 1e-8);
      if (rtol < ftol) {
        BestToFront(ilo_);
        fit.SimplexDone = 1;
      }
      fit.BestF = Y_[1];
      if (fit.SimplexDone == 0) {
        if (fit.nfunk >= fit.NMAX) return SimplexOutcome::NmaxExceeded;
        Iterate();
      }
      Progress(F);
      if (s_.observer().StopRequested() && fit.SimplexDone == 0) {
        // The iteration in progress is complete; the lowest vertex is the result.
        Rank();
        BestToFront(ilo_);
        fit.SimplexDone = 1;
        s_.settings.Tolerance = 1;
        return SimplexOutcome::Stopped;
      }
      if (fit.SimplexDone == 1) return SimplexOutcome::Converged;
    }
  }

  const FitPoint& Best() const { return P_[1]; }

 private:
  // A NaN objective compares false with every vertex and an infinite one
  // cannot be ranked: the search would wander to the evaluation limit. It
  // stops at the first such value instead.
  double Evaluate(const FitPoint& x) {
    ++evaluations_;
    const double F = f_(s_, x);
    if (std::isfinite(F)) return F;
    std::string at;
    for (int j = 1; j <= n_; ++j) {
      at += j > 1 ? ", " : "";
      at.append(FitRowName(s_.fit.FitRowOf[j])).append(" = ").append(FormatRoundTrip(x[j]));
    }
    throw NumericError("The fit's objective is " + std::string(NonFiniteText(F)) + " at evaluation " +
                       std::to_string(evaluations_) + " (" + at + "); the fit was stopped");
  }

  void SumVertices() {
    for (int j = 1; j <= n_; ++j) {
      double sum = 0;
      for (int i = 1; i <= mpts_; ++i) sum += P_[i][j];
      PSum_[j] = sum;
    }
  }

  // Highest, lowest and next-highest vertex; the first of equal values wins.
  void Rank() {
    ihi_ = 1;
    for (int i = 2; i <= mpts_; ++i)
      if (Y_[i] > Y_[ihi_]) ihi_ = i;
    ilo_ = 1;
    for (int i = 2; i <= mpts_; ++i)
      if (Y_[i] < Y_[ilo_]) ilo_ = i;
    inhi_ = ilo_;
    for (int i = 1; i <= mpts_; ++i)
      if (i != ihi_ && i != ilo_ && Y_[i] > Y_[inhi_]) inhi_ = i;
  }

  void BestToFront(int i) {
    std::swap(Y_[1], Y_[i]);
    std::swap(P_[1], P_[i]);
  }

  void Iterate() {
    FitState& fit = s_.fit;
    fit.nfunk += 2;
    double ytry = Try(-1);  // reflection through the centroid of the others
    if (ytry <= Y_[ilo_]) {
      Try(2);  // it beat the best: expand further
    } else if (ytry >= Y_[inhi_]) {
      const double ysave = Y_[ihi_];
      ytry = Try(0.5);  // one-dimensional contraction
      if (ytry >= ysave) {
        // Nothing helped: shrink every vertex halfway toward the best.
        for (int i = 1; i <= mpts_; ++i) {
          if (i == ilo_) continue;
          for (int j = 1; j <= n_; ++j) P_[i][j] = PSum_[j] = 0.5 * (P_[i][j] + P_[ilo_][j]);
          Y_[i] = Evaluate(PSum_);
        }
        fit.nfunk += n_;
        SumVertices();
      }
    } else {
      fit.nfunk -= 1;  // the reflection alone was accepted
    }
  }

  // Moves the worst vertex along the line through the centroid of the others.
  double Try(double fac) {
    const double fac1 = (1 - fac) / n_;
    const double fac2 = fac1 - fac;
    FitPoint Ptry{};
    for (int j = 1; j <= n_; ++j) Ptry[j] = PSum_[j] * fac1 - P_[ihi_][j] * fac2;
    const double ytry = Evaluate(Ptry);
    if (ytry < Y_[ihi_]) {
      Y_[ihi_] = ytry;
      for (int j = 1; j <= n_; ++j) {
        PSum_[j] += Ptry[j] - P_[ihi_][j];
        P_[ihi_][j] = Ptry[j];
      }
    }
    return ytry;
  }

  void Progress(double F) {
    const std::string line = SimplexProgressLine(s_.fit.nfunk, F);
    s_.fit.ProgressLine = line;
    s_.fit.StatusLabel = line;
    s_.Log(Memo::Simplex, line);
    s_.observer().Label("Step, Residual=", line);
    ShowFitCoefficients(s_);
  }

  Session& s_;
  const SimplexObjective& f_;
  const int n_;
  const int mpts_;
  std::array<FitPoint, kMaxFit + 2> P_{};
  std::array<double, kMaxFit + 2> Y_{};
  FitPoint PSum_{};
  int ihi_ = 1, ilo_ = 1, inhi_ = 1;
  int evaluations_ = 0;
};

}  // namespace

std::string SimplexProgressLine(int nfunk, double F) {
  return "nfunk=" + FormatInt(nfunk, 4) + ",  F=" + FormatExp(F, 11);
}

SimplexOutcome SimplexFit(Session& s, const SimplexObjective& objective) {
  const int n = s.fit.NFit;
  if (n == 0) throw InputError("No parameter is marked for fitting: mark at least one in the Simplex menu");
  if (n > kMaxFit)
    throw InputError(std::to_string(n) + " parameters are marked for fitting; the simplex fits at most " +
                     std::to_string(kMaxFit));
  if (std::string problem = ToleranceProblem(s.settings.Tolerance); !problem.empty())
    throw InputError(std::move(problem));
  GatherFitVector(s);
  const FitPoint start = s.fit.FitVec;
  Simplex simplex(s, objective);
  simplex.Start();
  SimplexOutcome outcome;
  try {
    outcome = simplex.Minimize();
  } catch (const Error& e) {
    // The trial points went into NP; a failed fit leaves the start point.
    s.fit.FitVec = start;
    ScatterFitVector(s);
    s.SetMemoColour(Memo::Simplex, MemoColour::Red);
    s.Log(Memo::Simplex, std::string("Stop Simplex: ") + e.what());
    throw;
  }
  if (outcome == SimplexOutcome::NmaxExceeded) {
    s.Log(Memo::Simplex, "NMAX exceeded");
    return outcome;
  }
  s.observer().Beep();
  for (int j = 1; j <= n; ++j) s.fit.FitVec[j] = simplex.Best()[j];
  ScatterFitVector(s);
  // Runs every sample once more at the best point so that the charts and the
  // run state show the fitted model.
  objective(s, simplex.Best());
  // The display last showed the final trial point; it shows the fitted values.
  for (int j = 1; j <= n; ++j) s.fit.FitVec[j] = simplex.Best()[j];
  ShowFitCoefficients(s);
  s.SetMemoColour(Memo::Simplex, MemoColour::Red);
  s.Log(Memo::Simplex, "Stop Simplex.");
  return outcome;
}

}  // namespace hhlab
