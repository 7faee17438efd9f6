// Adaptation curves: one current-clamp trial on the procedural engine per
// current Iind = k step, k = 0 .. trunc(max/step), each reduced to the
// reciprocals of its first five interspike intervals, written to
// "adaptation(I).dat" and drawn as five series of 1/ISI versus Iind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/trial_sweep.h"
#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/session.h"

namespace hhlab {

inline constexpr std::string_view kAdaptationChart = "Form6: Adaptation";
inline constexpr std::array<std::string_view, 5> kAdaptationSeries = {"first", "second", "third", "forth", "fifth"};
inline constexpr std::string_view kAdaptationFile = "adaptation(I).dat";
inline constexpr std::string_view kAdaptationWhat = "Adaptation";  // what its progress reports name

// Spike record of a trial: entry 0 the time of the first spike (s), entry k
// (1..9) the interval between spikes k and k+1 (s); 0 where none was seen.
using SpikeIntervals = std::array<double, 10>;

struct AdaptationPoint {
  double Iind = 0;                  // pA
  std::array<double, 5> invISI{};   // Hz, 1/ISI of intervals 1..5 (1e-6 for a missing one)
  int32_t nSpikes = 0;
};

struct AdaptationCurve {
  std::vector<AdaptationPoint> points;  // in current order; fewer than planned when stopped
  size_t planned = 0;
  bool stopped = false;
  uint64_t seed = 0;
  int threads = 1;
  std::string file;
};

// The sweep over s.settings.Ad_Iind_max and Ad_Iind_step with the session's
// t_end; as RunFICurve for the file, the frame, stopping and errors. Series
// k of kAdaptationChart receives (Iind, 1/ISI_k).
AdaptationCurve RunAdaptationCurve(Session& s, const SweepOptions& o = {});

// The per-step spike bookkeeping of an adaptation trial after a procedural
// step: the running-mean rate, spike detection on NV with the spike phase
// `flag` (kept by the caller) on the run, and at a detected spike its count and, for
// the first ten, the step time turned into an interval in `tSpikes`.
void RecordInterval(const NeuronProperties& P, NeuronRun& run, int32_t& flag, SpikeIntervals& tSpikes);

// One trial at the point's Iind, from rest, t_end long (ended early when V
// leaves [-0.15, 0.15] V). False when a stop ended it early.
bool RunAdaptationTrial(TrialPoint& point, AdaptationPoint& out);

}  // namespace hhlab
