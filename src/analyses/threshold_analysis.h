// The spike threshold of a refractory neuron. For each current Iind of a
// sweep the full model A of the family and its threshold model B (the same
// membrane without the sodium spike, its own threshold raised by 0.1 V so that
// it never fires and only traces the subthreshold voltage) run side by side
// on the same input. At A's first spike the clock restarts and B plays its
// stereotyped spike; at A's second spike B's voltage above rest is the
// threshold Th at tAP, the time since the first spike. The pairs (threshold at
// the first spike, B's dV/dt then) are what the threshold model's VTh(dV/dt)
// tables are made of: "VTh(tAP).dat" read back as "set_VTh(dVdt)_<family>.dat".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/trial_sweep.h"
#include "core/session.h"

namespace hhlab {

inline constexpr std::string_view kThrWhat = "threshold analysis";
inline constexpr std::string_view kThrFile = "VTh(tAP).dat";
inline constexpr std::string_view kThrTraceFile = "V_Vlin(t).dat";

// Charts of the threshold window and their series.
inline constexpr std::string_view kThrTimeChart = "Form3: V(t)";             // ms, mV
inline constexpr std::string_view kThrTapChart = "Form3: Th(tAP)";           // tAP ms, Th mV
inline constexpr std::string_view kThrIindChart = "Form3: Th(Iind)";         // pA, mV (right: tAP ms)
inline constexpr std::string_view kThrRateChart = "Form3: dV/dt(Iind)";      // pA, V/s
inline constexpr std::string_view kThrRateThChart = "Form3: Th(dV/dt)";      // V/s, mV
inline constexpr std::string_view kSeriesVFull = "V, full model";
inline constexpr std::string_view kSeriesVThr = "V, thr. model";
inline constexpr std::string_view kSeriesTh = "Th";
inline constexpr std::string_view kSeriesThCurv = "Th_Curv";
inline constexpr std::string_view kSeriesTh1 = "Th1";
inline constexpr std::string_view kSeriesTap = "tAP";
inline constexpr std::string_view kSeriesRate = "dV/dt";

// The fields of the threshold window.
struct ThresholdSettings {
  double Iind_max = 2000;   // pA, largest current
  double Iind_step = 40;    // pA; the currents are step, 2 step, ... up to Iind_max
  double Freq_Iind = 0;     // Hz, modulation of the injected current; 0 = constant
  double sgm = 0;           // mV, amplitude of the white-noise current's membrane noise
  double ss = 0;            // mS/cm^2, input conductance during the analysis
  bool noNoiseInT = false;  // the threshold model gets no noise current
  double criterion = 30;    // V/s (= mV/ms): A's rate of rise deemed to cross threshold
};

// The time step, length and current window the analysis runs with; they stay
// in the session afterwards.
inline constexpr double kThrDt = 1.5e-5;   // s
inline constexpr double kThrTEnd = 0.4;    // s
inline constexpr double kThrTIind = 2.0;   // s
// B's threshold is raised by this much (V) so that it never fires by itself.
inline constexpr double kThrRaise = 0.1;

// One current's result. Voltages are above B's resting potential.
struct ThresholdPoint {
  double Iind = 0;        // pA
  int32_t nSpikes = 0;    // A's spikes registered (at most 2)
  double tAP = 0;         // s, A's second spike after its first; 0 without a second spike
  double VTatSpike = 0;   // V, B at A's second spike (0 without one)
  double dVdtAP = 0;      // V/s, B's dV/dt then
  bool firstSpike = false;
  double t1AP = 0;        // s, A's first spike from the start of the current (valid when firstSpike)
  double Th1AP = 0;       // V, B at A's first spike (valid when firstSpike)
  double dVdt1AP = 0;     // V/s
  bool crossed = false;   // A's dV/dt exceeded the criterion
  double ThCurv = 0;      // V, A's V at that first crossing
  double dVdtCurv = 0;    // V/s, B's dV/dt then
  double tCurv = 0;       // s, the time then (in the clock of that pass)
};

struct ThresholdResult {
  std::vector<ThresholdPoint> points;  // in current order; fewer than planned when stopped
  size_t planned = 0;
  bool stopped = false;
  uint64_t seed = 0;
  int threads = 1;
  std::string file;       // "VTh(tAP).dat"
  std::string traceFile;  // "V_Vlin(t).dat" when the session's Writing option is on, else empty
};

// Currents the settings ask for: trunc(Iind_max / Iind_step), none below 1.
// Throws an input Error for a zero, negative or non-finite step and for more
// than kMaxSweepPoints currents.
size_t ThresholdCurrents(const ThresholdSettings& o);

// Column 2 of "VTh(tAP).dat": the time of A's last spike in the clock of the
// pass it came in: tAP after a second spike, the first spike's latency after
// one spike only, 0 when A did not fire. The table readers keep the rows where
// it is positive, that is where the threshold at the first spike (columns 5
// and 6) was measured.
double LastSpikeTime(const ThresholdPoint& p);

// Runs the analysis on the session's model (A is its family's full model
// whatever its ThrModel and LIF_model flags). Sets dt, t_end, t_Iind and
// Freq_Iind for good, Smpl to 0 and FitPictureToExpData off; Iind, uu, ss,
// t_IindShift (0 meanwhile: the current is on from the start of every pass)
// and the clamp mode (current clamp meanwhile) are restored however it ends. Writes "VTh(tAP).dat" (a
// line per current; a stopped analysis keeps the lines done) and, when
// s.run.IfWrite is 1, "V_Vlin(t).dat" (every second step). Charts go to the
// observer. Each current's noise comes from its own stream, seeded from
// s.settings.seed and the current's index, so the files do not depend on the
// thread count. Throws an input Error for settings that cannot run and an I/O
// Error when a file cannot be written.
ThresholdResult RunThresholdAnalysis(Session& s, const ThresholdSettings& o, const SweepOptions& opt = {});

}  // namespace hhlab
