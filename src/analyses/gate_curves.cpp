/*
 * Computes the model's gating curves over voltage. ModelM3H and DrawGateCurves go through AtRest,
 * which prepares a copy of the session at each resting potential and reads the gate values the
 * preparation leaves. ModelTaus instead evaluates the slow sodium rate functions directly from the
 * session's properties. Each function draws its points in mV on the observer; ModelM3H and
 * ModelTaus, when given a file, also write fixed-width columns and set ColumnsMsg.
 */
#include "analyses/gate_curves.h"

#include "analyses/act_inact.h"
#include "core/rate_forms.h"
#include "engine/procedural/prepare_run.h"

namespace hhlab {

namespace {

constexpr int kRestVoltages = 161;  // -110 .. +50 mV by 1 mV
constexpr int kTauVoltages = 81;    // -110 .. +50 mV by 2 mV

// i 0 gives -0.110 V, and i 160 gives +0.050 V.
double RestVoltage(int i) { return 0.001 * i - 0.11; }

// A copy of the session prepared at rest at each voltage in turn: the
// preparation puts every gate at its steady state there.
template <class Visit>
void AtRest(const Session& s, Visit visit) {
  // The copy keeps the caller's session, state and record untouched. The visitors draw through the
  // observer taken from the original session, not through the copy.
  Session w = s;
  w.SetObserver(nullptr);
  for (int i = 0; i < kRestVoltages; ++i) {
    w.NP.Vrest = RestVoltage(i);
    // A preparation that throws ends the sweep, and the points already drawn or written stay.
    PrepareRun(w);
    visit(w);
  }
}

void WriteFixed(ColumnFile& f, double v) { f.Fixed(v, 9, 3); }

}  // namespace

std::vector<M3HPoint> ModelM3H(Session& s, ColumnFile* file) {
  RunObserver& observer = s.observer();
  observer.SetAxis(kPeakCurvesChart, "right", 0, 1, "g/gmax, m^3, h");
  std::vector<M3HPoint> out;
  out.reserve(kRestVoltages);
  AtRest(s, [&](const Session& w) {
    const double m = w.NV.mmR;
    const M3HPoint p{w.NP.Vrest, m * m * m, w.NV.hhR};
    out.push_back(p);
    observer.Point(kPeakCurvesChart, "m_inf^3", p.V * 1000, p.m3);
    observer.Point(kPeakCurvesChart, "h_inf", p.V * 1000, p.h);
    if (file) {
      WriteFixed(*file, p.V * 1000);
      file->Blank();
      WriteFixed(*file, p.m3);
      file->Blank();
      WriteFixed(*file, p.h);
      file->EndLine();
    }
  });
  // Set only after every line has been written, and only when there is a file.
  if (file) s.logs.ColumnsMsg = "Written columns are: V  m^3  h";
  return out;
}

std::vector<TauPoint> ModelTaus(Session& s, ColumnFile* file) {
  const NeuronProperties& P = s.NP;
  RunObserver& observer = s.observer();
  std::vector<TauPoint> out;
  out.reserve(kTauVoltages);
  for (int i = 0; i < kTauVoltages; ++i) {
    // Steps of 2 mV: i 0 gives -0.110 V, and i 80 gives +0.050 V.
    const double V = 0.002 * i - 0.11;
    // u is in mV on the family's scale. V -0.06 with a Vshift of 0 gives u -60.
    const double u = 1000 * V - P.Vshift;
    TauPoint p{};
    p.V = V;
    p.alpha_m = P.a1NaR * Rate(P.a2NaR - u, P.a3NaR, P.a4NaR);
    p.beta_m = P.b1NaR * Rate(P.b2NaR - u, P.b3NaR, P.b4NaR);
    p.tau_m = 1 / (p.alpha_m + p.beta_m);
    p.alpha_h = P.c1NaR * Rate(P.c2NaR - u, P.c3NaR, P.c4NaR);
    // beta_h uses the InvExpA form, unlike the other three rates.
    p.beta_h = P.d1NaR * InvExpA(P.d2NaR - u, P.d3NaR, P.d4NaR);
    p.tau_h = 1 / (p.alpha_h + p.beta_h);
    out.push_back(p);
    const double V_mV = 1000 * V;
    observer.Point(kTauMChart, "tau_m", V_mV, p.tau_m);
    observer.Point(kTauMChart, "alpha for tau_m", V_mV, p.alpha_m);
    observer.Point(kTauMChart, "beta for tau_m", V_mV, p.beta_m);
    observer.Point(kTauHChart, "tau_h", V_mV, p.tau_h);
    observer.Point(kTauHChart, "alpha for tau_h", V_mV, p.alpha_h);
    observer.Point(kTauHChart, "beta for tau_h", V_mV, p.beta_h);
    if (file) {
      // Every value, the last one included, is followed by a blank.
      for (double v : {p.V, p.tau_m, p.alpha_m, p.beta_m, p.tau_h, p.alpha_h, p.beta_h}) {
        WriteFixed(*file, v);
        file->Blank();
      }
      file->EndLine();
    }
  }
  if (file) s.logs.ColumnsMsg = "Written columns are: V  tau_m  alpha_m  beta_m  tau_h  alpha_h  beta_h";
  return out;
}

std::vector<GatePoint> DrawGateCurves(Session& s) {
  RunObserver& observer = s.observer();
  // Clearing first means a repeated call redraws the series instead of adding to them.
  for (std::string_view series : {"m_inf(V)", "h_inf(V)"}) observer.ClearSeries(kGatesChart, series);
  for (std::string_view series : {"tau_m", "tau_h"}) observer.ClearSeries(kGateTausChart, series);
  std::vector<GatePoint> out;
  out.reserve(kRestVoltages);
  AtRest(s, [&](const Session& w) {
    const GatePoint p{w.NP.Vrest, w.NV.mm, w.NV.hh, w.proc.tau_mm, w.proc.tau_hh};
    out.push_back(p);
    observer.Point(kGatesChart, "m_inf(V)", p.V * 1000, p.mm);
    observer.Point(kGatesChart, "h_inf(V)", p.V * 1000, p.hh);
    observer.Point(kGateTausChart, "tau_m", p.V * 1000, p.tau_mm);
    observer.Point(kGateTausChart, "tau_h", p.V * 1000, p.tau_hh);
  });
  return out;
}

}  // namespace hhlab
