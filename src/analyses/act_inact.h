// Activation and inactivation of the slow sodium current (the "NaR" channel,
// reversal VNaR) under voltage clamp, compared with a series of recordings:
// 41 clamp protocols, each one trial on the procedural engine from the
// steady state at its holding potential.
//
//   k = -20 .. 0  activation:   hold at -100 mV, step to 5|k| - 50 mV
//                               (+50 mV down to -50 mV in 5 mV steps);
//   k = 1 .. 20   inactivation: hold (prepulse) at 5k - 115 mV
//                               (-110 mV to -15 mV), step to 0 mV.
//
// The step lies where the configuration puts it (t_IindShift, t_Iind). The
// peak clamp current and the peak chord conductance g = -I / (Vh - VNaR) of
// model and recording give the peak curves; normalised, the activation
// conductances follow m_inf^3 and the inactivation currents h_inf of the
// holding potential (Hodgkin & Huxley 1952, J. Physiol. 116, 497).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/trial_sweep.h"
#include "core/session.h"
#include "io/column_file.h"

namespace hhlab {

inline constexpr int kProtHalf = 20;                    // protocols k = -20 .. 20
inline constexpr int kProtocols = 2 * kProtHalf + 1;
inline constexpr int kMaxPeakSteps = 10000;             // steps of one protocol compared at most
inline constexpr std::string_view kActInactWhat = "activation and inactivation peaks";

// Charts of the window and their series (the window's captions).
inline constexpr std::string_view kPeakCurvesChart = "Act/Inact: peak curves";
inline constexpr std::string_view kPeakValuesChart = "Act/Inact: peak values";
inline constexpr std::string_view kTracesChart = "Act/Inact: traces";
inline constexpr std::string_view kTauMChart = "Act/Inact: tau_m";
inline constexpr std::string_view kTauHChart = "Act/Inact: tau_h";

// Which peak curve a computation writes (the save items' WriteMode 1 and 2).
enum class ActInactCurve { None, Activation, Inactivation };

// The protocols' voltages and peaks, by k = -20 .. 20 (index k + 20).
struct ActInactTable {
  int32_t NProtHalf = 0;  // 20 once peaks have been computed, 0 before
  std::array<double, kProtocols> VProt{};     // V: the step (k <= 0) or the holding potential (k > 0)
  std::array<double, kProtocols> IPeakMod{};  // pA
  std::array<double, kProtocols> IPeakExp{};  // recorded units
  std::array<double, kProtocols> GPeakMod{};  // pA/V
  std::array<double, kProtocols> GPeakExp{};
  std::array<bool, kProtocols> done{};        // the protocol ran to its end
  bool stopped = false;

  static constexpr size_t Index(int k) { return static_cast<size_t>(k + kProtHalf); }
};

// The holding potential (NP.Vrest) and step voltage (Vh) of protocol k, in V.
struct ClampVoltages {
  double Vrest, Vh;
};
ClampVoltages ProtocolVoltages(int k);
// VProt of protocol k: the step for k <= 0, the holding potential for k > 0.
double ProtocolVoltage(int k);

// The value of largest magnitude among x[a..b], with its sign; the first one
// wins a tie; 0 for an empty range (b < a). Indices outside x are skipped.
double MaxAbs(std::span<const double> x, int a, int b);

// Recordings: protocol k's file under `dir`: "a<mV>.d" for activation and
// "DataOf_QKT12/a<mV>.d" for inactivation, <mV> the protocol voltage in whole
// millivolts ("a50.d", "a-50.d", "DataOf_QKT12/a-110.d").
std::string RecordingName(int k);
// The shipped recordings: "Meridel" beside the built-in data set's folder.
std::string DefaultRecordingsDir(const Session& s);

struct PeaksOptions {
  SweepOptions sweep;
  std::string recordingsDir;  // empty: DefaultRecordingsDir
  ActInactCurve write = ActInactCurve::None;
  ColumnFile* file = nullptr;  // receives the lines of `write`
};

// The 41 protocols on the session's configuration (clamp window, dt, t_end,
// channels), min(NSteps, 10000) steps each, through the sweep executor; the
// session's own parameters and state are not changed. A recording that is
// missing or unreadable compares as zeros, with a line in Messages naming it.
// Each protocol's traces go to kTracesChart ("I(t)", "I(t), exp.": step 1
// and every n_Draw-th), its peaks to the peak charts; with `write` its line
// to the file. A stop ends the protocols in progress and starts no other:
// those keep done = false and no peaks. Sets ColumnsMsg.
ActInactTable CalcPeaks(Session& s, const PeaksOptions& o = {});

// The peaks normalised: activation conductances by their largest (model over
// k = -20..-1, recording over k = -15..-1), inactivation currents by theirs
// (k = 0..20), drawn on the peak-curve chart and written as `write` asks.
// Protocols a stop left undone are skipped. Both axes of the peak-curve
// chart go to 0..1 first; then false, and no curve or file line changed,
// when any of the four maxima is 0 (before any CalcPeaks too). Sets ColumnsMsg.
bool Unscale(Session& s, const ActInactTable& t, ActInactCurve write = ActInactCurve::None,
             ColumnFile* file = nullptr);

// Empties the seventeen curves of the window's five charts, each by name.
void ClearActInact(RunObserver& observer);

// The line the window shows when the configuration cannot give what it
// compares: unless the membrane current is clamped (If_I_V_or_g = 1) and
// samples are configured.
std::optional<std::string> ActInactHint(const Session& s);

}  // namespace hhlab
