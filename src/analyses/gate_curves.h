// The model's own gating over voltage, for comparison with the measured
// activation and inactivation: the steady state of the slow sodium gates as
// the run preparation leaves them (m_inf^3, h_inf), the slow sodium rate
// functions and time constants, and the fast sodium gates of the family.
#pragma once

#include <string_view>
#include <vector>

#include "core/session.h"
#include "io/column_file.h"

namespace hhlab {

inline constexpr std::string_view kGatesChart = "Form12: m_inf(V), h_inf(V)";
inline constexpr std::string_view kGateTausChart = "Form12: tau_m, tau_h";

struct M3HPoint {
  double V;   // V, the resting potential the gates were prepared at
  double m3;  // mmR^3
  double h;   // hhR
};

// Holding potentials -110 .. +50 mV in 1 mV steps: the run preparation at
// each (on a copy of the session: the session's record and state stay) and
// its slow sodium gates, drawn as "m_inf^3" and "h_inf" on the peak-curve
// chart; with a file, the line "V(mV) m^3 h" for each and ColumnsMsg.
// Throws an input Error when the configuration cannot be prepared.
std::vector<M3HPoint> ModelM3H(Session& s, ColumnFile* file = nullptr);

struct TauPoint {
  double V;                             // V
  double tau_m, alpha_m, beta_m;        // ms, 1/ms
  double tau_h, alpha_h, beta_h;
};

// The slow sodium rates of the generic four-coefficient form at -110 .. +50
// mV in 2 mV steps, with the membrane variable u = V[mV] - Vshift (the
// family's shift, not Tr_NaR: the window shows the rates on the family's
// voltage scale). Drawn on the tau charts; with a file, "V(V) tau_m alpha_m
// beta_m tau_h alpha_h beta_h" each followed by a blank, and ColumnsMsg.
std::vector<TauPoint> ModelTaus(Session& s, ColumnFile* file = nullptr);

struct GatePoint {
  double V;             // V
  double mm, hh;        // fast Na gates at rest
  double tau_mm, tau_hh;  // ms
};

// The fast sodium gates and time constants of the family at rest for
// -110 .. +50 mV (1 mV steps), as the run preparation leaves them; the
// session stays as it was. Clears and fills the two charts of kGatesChart
// and kGateTausChart.
std::vector<GatePoint> DrawGateCurves(Session& s);

}  // namespace hhlab
