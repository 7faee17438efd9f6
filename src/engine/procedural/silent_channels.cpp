#include "engine/procedural/silent_channels.h"

#include <cmath>

#include "core/family.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

namespace {

// With no Ca current the shell relaxes to Ca_rest and stays there exactly:
// Ca_rest - tau_Ca (+-0) / (2 F dCa) 1e6 = Ca_rest for a positive Ca_rest and
// finite nonzero tau_Ca, F, dCa. The Ca-activated K then sees a finite Ca
// binding (2000 Ca^2 finite) and the high-threshold Ca a finite Nernst
// reversal.
bool ShellStaysAtRest(const NeuronProperties& P) {
  const auto finiteNonzero = [](double x) { return std::isfinite(x) && x != 0; };
  return std::isfinite(P.Ca_rest) && P.Ca_rest > 0 && P.Ca_rest <= 1e100 && finiteNonzero(P.tau_Ca) &&
         finiteNonzero(P.Faraday) && finiteNonzero(P.dCa) && std::isfinite(NernstCa(P, P.Ca_rest));
}

constexpr double kTiny = 1e-100, kHuge = 1e100;

bool Moderate(double x) { return std::abs(x) <= kHuge && (x == 0 || std::abs(x) >= kTiny); }

// The sign a rate A f(B - u, k, d) keeps at every u, or why it cannot be
// relied on. f is Rate (inverse = false) or InvExpA (inverse = true).
enum class RateSign { Zero, NonNegative, Positive, Unknown };

RateSign SignOfRate(double A, double B, double k, double d, bool inverse) {
  if (!Moderate(A) || !Moderate(B) || !Moderate(k) || k == 0 || !Moderate(d)) return RateSign::Unknown;
  if (inverse) {
    // 1 / (exp(x/k) - d) for d < 0 lies in (0, 1/|d|]; any other d can divide by 0.
    if (d >= 0) return RateSign::Unknown;
    return A > 0 ? RateSign::Positive : A == 0 ? RateSign::Zero : RateSign::Unknown;
  }
  if (d == 1) {
    // x / (exp(x/k) - 1) has the sign of k and never vanishes.
    if (A == 0) return RateSign::Zero;
    return (A > 0) == (k > 0) ? RateSign::Positive : RateSign::Unknown;
  }
  // exp(x/k) is >= 0 but clamps to 0 below exp(-20).
  if (d == 0) return A > 0 ? RateSign::NonNegative : A == 0 ? RateSign::Zero : RateSign::Unknown;
  // x / (exp(x/k) - d): of the sign of x for d < 0, unbounded near exp(x/k) = d otherwise.
  return A == 0 && d < 0 ? RateSign::Zero : RateSign::Unknown;
}

// alpha and beta finite and >= 0 with alpha + beta > 0 at every u.
bool GateStaysFinite(RateSign alpha, RateSign beta) {
  if (alpha == RateSign::Unknown || beta == RateSign::Unknown) return false;
  return alpha == RateSign::Positive || beta == RateSign::Positive;
}

bool Usable(double sum) { return std::isfinite(sum) && sum != 0; }

}  // namespace

bool SlowNaRatesStayFinite(const NeuronProperties& P) {
  if (!Moderate(P.Tr_NaR)) return false;
  return GateStaysFinite(SignOfRate(P.a1NaR, P.a2NaR, P.a3NaR, P.a4NaR, false),
                         SignOfRate(P.b1NaR, P.b2NaR, P.b3NaR, P.b4NaR, false)) &&
         GateStaysFinite(SignOfRate(P.c1NaR, P.c2NaR, P.c3NaR, P.c4NaR, false),
                         SignOfRate(P.d1NaR, P.d2NaR, P.d3NaR, P.d4NaR, true));
}

SilentChannels SilentAtRest(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  switch (c.dispatch.family) {
    case Family::Calmar:
    case Family::Destexhe:
    case Family::Migliore:
    case Family::Chow: break;
    default: return {};
  }
  if (P.LIF_model == 1 || !std::isfinite(c.protocol.dt)) return {};
  const bool finiteVK = std::isfinite(P.VK);
  SilentChannels s;
  s.slowNa = c.dispatch.slowNa == SlowNaKind::Generic && P.gNaR == 0 && std::isfinite(P.VNaR) &&
             SlowNaRatesStayFinite(P);
  s.KM = P.gKM == 0 && std::isfinite(P.VKM);
  s.KA = P.gKA == 0 && finiteVK;
  s.KD = P.gKD == 0 && finiteVK;
  s.calcium = P.gCaH == 0 && P.gCaT == 0 && P.gKCa == 0 && finiteVK && ShellStaysAtRest(P);
  s.H = P.gH == 0 && std::isfinite(P.VH) && std::isfinite(P.FoverRT);
  s.AHP = P.gAHP == 0 && finiteVK;
  s.Bst = P.gBst == 0 && finiteVK && std::isfinite(c.protocol.tau1);
  s.NaP = P.gNaP == 0 && std::isfinite(P.VNa);
  return s;
}

bool ActiveCurrentsWithout(const RunContext& c, const SilentChannels& silent, double& Iion, double& gSum) {
  if (!(std::abs(c.run.NV.V) <= 1e6)) return false;
  ProceduralState& p = c.run.proc;
  // The order of ActiveCurrents; each routine reads only its own gates, V
  // and (for the Ca group) the shell. The sums start alike whether or not the
  // first term is left out: +0 and -0 both give way to the first nonzero term.
  if (silent.slowNa) p.INaR = 0; else ComputeINaR(c);
  ComputeINA(c);
  ComputeIK(c);
  if (silent.KM) p.IKM = 0; else ComputeIKM(c);
  if (silent.KA) p.IKA = 0; else ComputeIKA(c);
  if (silent.KD) p.IKD = 0; else ComputeIKD(c);
  if (silent.calcium) {
    p.ICaH = p.ICaT = p.IKCa = 0;
  } else {
    ComputeICaH(c);
    ComputeICaT(c);
    CalciumStep(c);
    ComputeIKCa(c);
  }
  if (silent.H) p.IH = 0; else ComputeIH(c);
  if (silent.AHP) p.IAHP = 0; else ComputeIAHP(c);
  if (silent.Bst) p.IBst = 0; else ComputeIBst(c);
  if (silent.NaP) p.INaP = 0; else ComputeINaP(c);
  const double sum = CurrentDensitySum(p);
  // The silent gates keep the finite values of an earlier step, so that
  // their terms are +-0 here as they are in the full sum (a non-finite one
  // would make the sum NaN and send the step to the full computation).
  ConductanceSum(c);
  if (!Usable(sum) || !Usable(c.run.NV.gSum)) return false;
  Iion = -sum;
  gSum = c.run.NV.gSum;
  return true;
}

}  // namespace hhlab
