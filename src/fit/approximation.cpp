/*
 * Sets up fitting recorded conductances with HH-type kinetics. It holds the Na and K coefficient
 * tables, check presets that mark them in the fit menu, and an ion selection that sets the sample
 * count, blocks and reversal. It also has a squid-axon preset that copies the fast Na kinetics
 * into the slow Na slot. A sample curve is read through a copy of the session. Check arrays follow
 * each group's row order, and ApplyApproxChecks maps rows to fit rows by parameter name through
 * FitRowByName.
 */
#include "fit/approximation.h"

#include <algorithm>

#include "engine/object/presets.h"
#include "engine/procedural/prepare_run.h"
#include "fit/fit_table.h"
#include "io/defaults.h"
#include "io/load_sequence.h"
#include "io/samples.h"

namespace hhlab {

namespace {

// Row order matters: ApplyApproxChecks indexes checks by position, and kRow_b2K assumes it.
constexpr std::array<ApproxCoefficient, kApproxNaRows> kNaGroup{{
    {"a1", "a1NaR", 4},
    {"a2", "a2NaR", 3},
    {"a3", "a3NaR", 3},
    {"b1", "b1NaR", 3},
    {"b3", "b3NaR", 3},
    {"c1", "c1NaR", 3},
    {"c3", "c3NaR", 3},
    {"d1", "d1NaR", 3},
    {"d2", "d2NaR", 3},
    {"d3", "d3NaR", 3},
    {"VNa", "VNaR", 3},
    {"gNa", "gNaR", 3},
}};

constexpr std::array<ApproxCoefficient, kApproxKRows> kKGroup{{
    {"a1", "a1K", 4},
    {"a2", "a2K", 3},
    {"a3", "a3K", 3},
    {"b1", "b1K", 3},
    {"b2", "b2K", 3},
    {"b3", "b3K", 3},
    {"VK", "VK", 3},
    {"gK", "gK", 3},
}};

// This must match b2's position in kKGroup: a1 0, a2 1, a3 2, b1 3, b2 4.
constexpr int kRow_b2K = 4;  // index of "b2" in the K group

}  // namespace

std::span<const ApproxCoefficient, kApproxNaRows> ApproxNaGroup() { return kNaGroup; }
std::span<const ApproxCoefficient, kApproxKRows> ApproxKGroup() { return kKGroup; }

ApproxChecks ApproxChecksFor(ApproxIon ion) {
  ApproxChecks c;
  // Every row of the chosen group is checked and every row of the other is cleared; for K, b2
  // stays unchecked.
  c.Na.fill(ion == ApproxIon::Na);
  c.K.fill(ion == ApproxIon::K);
  if (ion == ApproxIon::K) c.K[kRow_b2K] = false;
  return c;
}

void ApplyApproxChecks(Session& s, const ApproxChecks& checks) {
  for (int i = 0; i < kApproxNaRows; ++i) s.fit.MenuChecked[FitRowByName(kNaGroup[i].param)] = checks.Na[i] ? 1 : 0;
  for (int i = 0; i < kApproxKRows; ++i) s.fit.MenuChecked[FitRowByName(kKGroup[i].param)] = checks.K[i] ? 1 : 0;
}

// Any FitIon other than "K" counts as Na.
ApproxIon ApproxIonOf(const Session& s) { return s.settings.FitIon == "K" ? ApproxIon::K : ApproxIon::Na; }

std::string_view ApproxIonName(ApproxIon ion) { return ion == ApproxIon::K ? "K" : "Na"; }

void SelectApproxIon(Session& s, ApproxIon ion) {
  s.settings.FitIon = std::string(ApproxIonName(ion));
  NeuronProperties& P = s.NP;
  if (ion == ApproxIon::Na) {
    // Na uses 10 samples, blocks K and reverses at VNaR; K uses 7 samples, blocks the slow Na and
    // reverses at VK.
    s.inputs().samples.NSmpls = 10;
    P.IfBlockNaR = 0;
    P.IfBlockK = 1;
    s.run.Vrev_g = P.VNaR;
  } else {
    s.inputs().samples.NSmpls = 7;
    P.IfBlockNaR = 1;
    P.IfBlockK = 0;
    s.run.Vrev_g = P.VK;
  }
}

SimplexOutcome SolveReverseProblem(Session& s) {
  ReadFitMarks(s);
  return SimplexFit(s);
}

void SetHHApproxFromSquid(Session& s) {
  SetRunDefaults(s);
  NeuronProperties& P = s.NP;
  // The recordings start from rest at the configuration's fixed Vrest. The
  // preset would derive rest from VL instead, and with only the Na current
  // unblocked that rest lies near VNa: every clamp step would start from there.
  const int32_t restChoice = P.IfSet_VL_or_Vrest;
  const double Vrest = P.Vrest;
  P.HH_type = "Calmar";
  // SetNrnPars overwrites the rest choice and Vrest, so both are saved before the call and
  // restored after it.
  SetNrnPars(P);
  P.IfSet_VL_or_Vrest = restChoice;
  P.Vrest = Vrest;
  // The squid axon's m^3 h in the slow Na slot, coefficient for coefficient.
  const double* fast[] = {&P.a1Na, &P.a2Na, &P.a3Na, &P.a4Na, &P.b1Na, &P.b2Na, &P.b3Na, &P.b4Na,
                          &P.c1Na, &P.c2Na, &P.c3Na, &P.c4Na, &P.d1Na, &P.d2Na, &P.d3Na, &P.d4Na};
  double* slow[] = {&P.a1NaR, &P.a2NaR, &P.a3NaR, &P.a4NaR, &P.b1NaR, &P.b2NaR, &P.b3NaR, &P.b4NaR,
                    &P.c1NaR, &P.c2NaR, &P.c3NaR, &P.c4NaR, &P.d1NaR, &P.d2NaR, &P.d3NaR, &P.d4NaR};
  // fast and slow list the same coefficients in the same order, so index i pairs like with like.
  for (size_t i = 0; i < std::size(fast); ++i) *slow[i] = *fast[i];
  P.VNaR = P.VNa;
  P.gNaR = P.gNa;
  // PrepareRun comes after the copy so the run uses the new slow Na values.
  PrepareRun(s);
  s.inputs().samples.Smpl = 0;
}

ApproxCurve ReadApproxCurve(const Session& s, ApproxIon ion, int k) {
  // Working on a copy keeps the sample loading and the cleared parameter file and overrides out of
  // the caller's session.
  Session c = s;
  c.ParamFileName.clear();
  c.setOverrides.clear();
  c.settings.FitIon = std::string(ApproxIonName(ion));
  c.inputs().samples.Smpl = k;
  LoadSampleParameters(c);
  ReadSample(c);
  ApproxCurve curve;
  const std::string& path = c.inputs().samples.SmplFile[k];
  // With no separator, find_last_of returns npos, and npos + 1 wraps to 0, giving the whole path.
  curve.file = path.substr(path.find_last_of("/\\") + 1);
  // The loop is inclusive, giving rows + 1 points; with dt = 1e-5 s, row 100 lies at 1 ms.
  const int rows = std::min(c.run.NSteps, kMaxSampleLines);
  for (int row = 0; row <= rows; ++row) {
    curve.t_ms.push_back(row * c.run.dt * 1000);
    // The files hold the conductance, which the read-out sign flips back.
    curve.g.push_back(-c.inputs().samples.at(row, k));
  }
  return curve;
}

// n is 1-based, valid from 1 to NSmpls.
bool IsApproxCurve(const Session& s, int n) { return n >= 1 && n <= s.inputs().samples.NSmpls; }

}  // namespace hhlab
