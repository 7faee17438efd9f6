// Approximation of the squid-axon conductance curves by Hodgkin-Huxley
// kinetics: the sodium conductance by gNaR m^3 h of the slow Na slot
// (a1NaR .. d3NaR, VNaR), the potassium conductance by gK n^4 (a1K .. b3K,
// VK). The "reverse problem" is the simplex fit of the chosen coefficients to
// the built-in conductance curves (10 for Na, 7 for K), read out in voltage
// clamp as g = I / (V - Vrev_g).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "fit/simplex.h"

namespace hhlab {

enum class ApproxIon { Na, K };

// One coefficient of a group: the check box caption, the fit-table parameter
// it mirrors (the Simplex menu item its box sets) and the decimals shown.
// The shown value is the parameter's display value (mV for reversals).
struct ApproxCoefficient {
  std::string_view caption;
  std::string_view param;
  int decimals;
};

inline constexpr int kApproxNaRows = 12;
inline constexpr int kApproxKRows = 8;

// "for Na:" a1 a2 a3 b1 b3 c1 c3 d1 d2 d3 VNa gNa; "for K:" a1 a2 a3 b1 b2 b3 VK gK.
std::span<const ApproxCoefficient, kApproxNaRows> ApproxNaGroup();
std::span<const ApproxCoefficient, kApproxKRows> ApproxKGroup();

// Check state of the two groups' boxes, row by row as above.
struct ApproxChecks {
  std::array<bool, kApproxNaRows> Na{};
  std::array<bool, kApproxKRows> K{};
  bool operator==(const ApproxChecks&) const = default;
};

// The boxes after choosing an ion: every Na box for Na; for K every K box
// but b2, which only rescales beta_n as b1 does (b1 exp((b2 - u)/b3) =
// b1 exp(b2/b3) exp(-u/b3)) and would leave the fit a flat direction. Na's
// boxes are also the state at program start.
ApproxChecks ApproxChecksFor(ApproxIon ion);

// Each box sets its Simplex menu item, the fit's record of what is fitted.
void ApplyApproxChecks(Session& s, const ApproxChecks& checks);

// The recordings and the current compared: Na fits the slow Na current alone
// to the 10 Na curves with g read out against VNaR; K the K current alone to
// the 7 K curves against VK.
void SelectApproxIon(Session& s, ApproxIon ion);

// The ion of the session's FitIon setting ("K"; any other text is Na, as the
// built-in samples read it) and its name.
ApproxIon ApproxIonOf(const Session& s);
std::string_view ApproxIonName(ApproxIon ion);

// The reverse problem: marks from the Simplex menu, then the simplex fit of
// the marked coefficients to the samples of the chosen ion (SimplexFit).
SimplexOutcome SolveReverseProblem(Session& s);

// Starting coefficients of the classic squid axon: the run defaults (one
// sample), the "Calmar" preset, and its fast Na kinetics copied into the slow
// Na slot (a1Na .. d4Na into a1NaR .. d4NaR, VNaR := VNa, gNaR := gNa), so
// that the model's conductances are those of Hodgkin & Huxley (1952). The
// rest of the configuration (Vrest and whether it or VL is fixed) is kept.
void SetHHApproxFromSquid(Session& s);

// Recorded curve k of an ion's built-in set as the fit compares it: times in
// ms from the clamp onset, conductance in mS/cm^2 (positive), one point per
// time step. Throws the reader's Error when the file cannot be read.
struct ApproxCurve {
  std::string file;  // the file's name, without its folder
  std::vector<double> t_ms, g;
};
ApproxCurve ReadApproxCurve(const Session& s, ApproxIon ion, int k);

// A curve number the coefficient page accepts: 1 <= n <= NSmpls.
bool IsApproxCurve(const Session& s, int n);

}  // namespace hhlab
