// Spike measurement of a run, step by step: detection of spikes at their
// peak, firing rate and intervals, peak value, spike width and the quiet-time
// averages between spikes, in the run's registers (NeuronRun::meas).
#pragma once

#include <cmath>
#include <cstdint>

#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/neuron_state.h"
#include "core/numeric.h"

namespace hhlab {

// One step of the spike measurement after a neuron step: S is the stepped
// neuron's state (its tSpike and phase are updated), P the run's record.
void MeasureSpikes(const NeuronProperties& P, NeuronRun& r, NeuronState& S, int32_t& phase);
void DetectSpike(const NeuronProperties& P, NeuronRun& r, double& tSpike, int32_t& phase, double V, double dVdt,
                 double d2Vdt2, double Vthr);
// The full model's detector in two parts: the 1 ms dead time after a spike,
// at every step, and above the spike level the rise or the peak just passed.
inline void EndDeadTime(double t, double tSpike, int32_t& phase) {
  if (phase == kPhaseSpike || tSpike + 0.001 > t) phase = kPhaseIdle;
}
void DetectPeak(NeuronRun& r, double& tSpike, int32_t& phase, double V, double dVdt, double d2Vdt2);
// Time of the parabola's vertex through samples at t, t - dt, t - 2 dt,
// relative to t (<= 0); the peak value goes to peak when there is one.
double PeakFit(double y0, double y1, double y2, double dt, double& peak);

// The spike measurement of one run: MeasureSpikes with the levels (mV in the
// registers, V here), the time step and the detector kind of the run taken
// once. The levels and dt stay as they are during a run, so every quotient is
// the one MeasureSpikes forms at each step. Measure is defined here so that
// the run loop inlines the common step, below the spike level and away from
// spikes.
class SpikeMeter {
 public:
  SpikeMeter(const NeuronProperties& P, const NeuronRun& r)
      : P_(P),
        thresholdDetector_(P.ThrModel == 1 || P.LIF_model == 1),
        dt_(r.dt),
        spikeLevel_(r.meas.SpikeLevel / 1000),
        vavLimit_(r.meas.VavLimit / 1000),
        pscLow_(r.meas.PSCLevel / 1000 - 0.001),
        pscHigh_(r.meas.PSCLevel / 1000),
        widthLevel_(r.meas.WidthLevel / 1000),
        dtOverTau_(r.dt / P.tau_m) {}

  void Measure(NeuronRun& r, NeuronState& S, int32_t& phase) const {
    Measurement& m = r.meas;
    const double t = r.t;
    const int32_t iStep = r.iStep;

    if (phase == kPhaseWidthDone) phase = kPhaseIdle;
    m.Freq = m.Freq * (iStep - 1) / iStep;  // running mean rate: decays between spikes
    if (thresholdDetector_) {
      DetectSpike(P_, r, S.tSpike, phase, S.V, S.dVdt, S.d2Vdt2, P_.Vrest + S.VT);
    } else {
      EndDeadTime(t, S.tSpike, phase);
      if (!(S.V <= spikeLevel_)) DetectPeak(r, S.tSpike, phase, S.V, S.dVdt, S.d2Vdt2);
    }

    if (phase == kPhaseSpike) {
      AtSpike(r, S);
    } else if (t - S.tSpike > 0) {
      // Quiet time: mean voltage away from spikes, membrane-filtered voltage,
      // extra conductance just below the avPSC level, minimum.
      if (S.V < vavLimit_ && t - S.tSpike > 0.002 && std::abs(S.dVdt) < 5) {
        ++m.nVav;
        m.Vav = ((m.nVav - 1) * m.Vav + S.V) / m.nVav;
      }
      m.Vfilt += dtOverTau_ * (S.V - m.Vfilt);
      if (pscLow_ < S.V && S.V < pscHigh_ && S.PSC > 0) {
        ++m.nAvPSC;
        m.avPSC = ((m.nAvPSC - 1) * m.avPSC + (S.PSC / P_.Square / 1e9 / (S.V - P_.Vrest) - P_.gL)) / m.nAvPSC;
      }
      m.Vmin = Min(S.V, m.Vmin);
    }

    // Spike width at the WidthLevel crossings, interpolated within the step.
    const double L = widthLevel_;
    if (phase == kPhaseRising && S.V > L && S.Vold < L) m.tUp = (t - dt_) + (L - S.Vold) / S.dVdt;
    if (phase == kPhaseIdle && S.V < L && S.Vold > L) {
      m.tDown = (t - dt_) + (L - S.Vold) / S.dVdt;
      m.WidthAP = m.tDown - m.tUp;
      phase = kPhaseWidthDone;
    }
    S.phase = phase;
  }

 private:
  // The registers at a spike registered in this step.
  void AtSpike(NeuronRun& r, const NeuronState& S) const;

  const NeuronProperties& P_;
  bool thresholdDetector_;
  double dt_;                     // s
  double spikeLevel_, vavLimit_;  // V
  double pscLow_, pscHigh_;       // V, the band of the extra-conductance average
  double widthLevel_;             // V
  double dtOverTau_;              // dt / tau_m of the membrane filter
};

}  // namespace hhlab
