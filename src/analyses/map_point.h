// What every point of a (u, s) map shares, whichever path steps it: the
// preparation made once per map, the rules that end a point and the row a
// point leaves. Both the one-point runner and the batched lanes use these
// pieces, so a point ends on the same step with the same values on either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "analyses/us_map.h"
#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/numeric.h"
#include "core/observer.h"
#include "core/protocol.h"
#include "runs/synaptic_input.h"

namespace hhlab {

// Everything a map point reads, made once per map on a copy of the session.
struct MapPreparation {
  USMapSettings m;
  Model model;                // neuron A, the full model
  NeuronProperties thrP;      // neuron B, its threshold model
  Protocol protocol;
  std::shared_ptr<const Inputs> inputs;
  NeuronRun rest;             // the state every point starts from
  NoiseSettings noise;
  uint64_t seed = 0;
};

MapPreparation PrepareMap(const Session& s, const USMapSettings& m);

// After the measurement of a step of A at time t: the frequency register for
// a spike without noise, and whether the point ends here because it has run
// away or stayed silent (its frequency is then 0).
inline bool MapPointBreaks(Measurement& meas, int32_t phase, double V, double t, bool noisy) {
  // A point that has not fired by then is below threshold (s).
  constexpr double kSilentAfter = 0.1;
  // Bounds of a sound membrane potential (V); outside, the point has run away.
  constexpr double kVmax = 0.1, kVmin = -0.15;
  // Intervals shorter than this give no frequency (s).
  constexpr double kShortestISI = 1e-6;
  // Without noise the register holds the last interval's rate; the running
  // mean would keep scaling it down after the last spike.
  if (phase == kPhaseSpike && !noisy) meas.Freq = RecipAbove(meas.ISI, kShortestISI);
  if (!(V <= kVmax && V >= kVmin) || (meas.nSpikes == 0 && t > kSilentAfter)) {
    meas.Freq = 0;
    return true;
  }
  return false;
}

// Whether a point that did not break goes on to another step.
inline bool MapPointContinues(const Measurement& meas, int32_t phase, int32_t iStep, int32_t NSteps,
                              int32_t maxSpikes) {
  return iStep < NSteps && !(meas.nSpikes >= maxSpikes && phase == kPhaseWidthDone);
}

// The row of a point that ran `steps` steps with the input `in`.
USMapRow MapRowOf(const MapInput& in, const Measurement& meas, int32_t steps);

// Runs map points one at a time, each on its own pair of object neurons.
class MapPointRunner {
 public:
  explicit MapPointRunner(const MapPreparation& p);
  // Point k with its own random stream; false when the observer stopped it.
  bool Run(size_t k, RunObserver& observer, USMapRow& row);

 private:
  const MapPreparation& p_;
  NeuronRun run_;
  double thresholdISI_ = 0;
};

}  // namespace hhlab
