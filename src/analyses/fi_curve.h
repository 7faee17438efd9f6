// The frequency-current curve nu(Iind): one current-clamp trial on the
// object engine per current Iind = k step, k = 0 .. trunc(max/step), each
// reduced to one firing frequency, written to "v(Iind).dat" and drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/trial_sweep.h"
#include "core/session.h"

namespace hhlab {

inline constexpr std::string_view kFIChart = "Form5: Frequency-Current";
inline constexpr std::string_view kFISeries = "nu(Iind)";
inline constexpr std::string_view kFIFile = "v(Iind).dat";
inline constexpr std::string_view kFIWhat = "f-I curve";  // what its progress reports name

struct FIPoint {
  double Iind = 0;     // pA
  double Freq = 0;     // Hz, the trial's frequency
  int32_t nSpikes = 0; // spikes the trial counted (not written; shows repetitive firing)
};

struct FICurve {
  std::vector<FIPoint> points;  // in current order; fewer than planned when stopped
  size_t planned = 0;           // trials the range asks for
  bool stopped = false;
  uint64_t seed = 0;            // the points' streams derive from it
  int threads = 1;
  std::string file;             // full name of the file written
};

// The sweep over s.settings.FI_Iind_max and FI_Iind_step with the session's
// t_end, noise (IfNoise, sgm_V) and seed. Writes "v(Iind).dat" in the working
// directory (a stopped sweep keeps the lines of the trials done) and reports
// each point to the observer as (Iind, nu) of kFIChart / kFISeries. Iind,
// t_Iind and the clamp mode are restored however the sweep ends. Throws an
// input Error for a range or configuration that cannot run and an I/O Error
// when the file cannot be written; the file then keeps its earlier content.
FICurve RunFICurve(Session& s, const SweepOptions& o = {});

// The f-I trial's own noise (IfNoise): a white-noise current whose filtered
// voltage has the standard deviation sgm_V.
struct FINoise {
  bool on = false;
  double sgm_V = 0;  // V
};

// One trial at the point's Iind: from rest, t_end long, the frequency
// register of the spike measurement as its result (0 Hz when the neuron has
// not fired by 0.1 s or V leaves [-0.15, 0.1] V). The noise is drawn from the
// point's stream. False when a stop ended it early.
bool RunFITrial(TrialPoint& point, const FINoise& noise, FIPoint& out);

}  // namespace hhlab
