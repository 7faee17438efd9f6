// Spike measurement: detection of spikes at their peak, firing rate and
// intervals, peak value, spike width and the quiet-time averages between
// spikes.
#include <cmath>

#include "core/numeric.h"
#include "core/thr_detect.h"
#include "runs/measure_spikes.h"

namespace hhlab {

double PeakFit(double y0, double y1, double y2, double dt, double& peak) {
  if (!(y1 > y0 && y1 > y2)) return 0.0;
  // Parabola through (0, y0), (-dt, y1), (-2 dt, y2); r is its vertex.
  const double a = y1 - y0;
  const double b = y2 - y0;
  const double r = (-dt / 2) * (b - 4 * a) / (b - 2 * a);
  peak = y0 + ((b - 4 * a) / (2 * dt)) / 2 * r;
  return r;
}

void DetectSpike(const NeuronProperties& P, NeuronRun& r, double& tSpike, int32_t& phase, double V, double dVdt,
                 double d2Vdt2, double Vthr) {
  if (P.ThrModel == 1 || P.LIF_model == 1) {
    ThrDetect(r.t, r.meas.ISI, P, tSpike, phase, V, Vthr, d2Vdt2);
    return;
  }
  EndDeadTime(r.t, tSpike, phase);
  if (V <= r.meas.SpikeLevel / 1000) return;
  DetectPeak(r, tSpike, phase, V, dVdt, d2Vdt2);
}

void DetectPeak(NeuronRun& r, double& tSpike, int32_t& phase, double V, double dVdt, double d2Vdt2) {
  const double t = r.t, dt = r.dt;
  // The two previous samples, from the slope and curvature of this step.
  const double V1 = V - dVdt * dt;
  const double V2 = dt * dt * d2Vdt2 - V + 2 * V1;
  if (V > V1) {
    phase = kPhaseRising;
  } else if (phase == kPhaseRising) {
    // The peak has just passed: the spike time is the vertex of the parabola.
    phase = kPhaseSpike;
    const double tNew = t + PeakFit(V, V1, V2, dt, r.meas.Vpeak);
    r.meas.ISI = Min(tNew - tSpike, tNew);
    tSpike = tNew;
  }
}

void SpikeMeter::AtSpike(NeuronRun& r, const NeuronState& S) const {
  Measurement& m = r.meas;
  const double t = r.t;
  m.Freq = (m.Freq * t + 1) / t;
  m.VspikeAv = (m.VspikeAv * m.Freq * t + S.Vold) / (m.Freq * t + 1);
  m.nVav = 0;
  m.nAvPSC = 0;
  if (m.Vav != 0) {
    m.VavLast = m.Vav;
    m.Vav = 0;
  }
  if (m.Vfilt != 0) {
    m.VfiltAtSpike = m.Vfilt;
    m.Vfilt = P_.Vrest;
  }
  if (m.avPSC != 0) {
    m.avPSCLast = m.avPSC;
    m.avPSC = 0;
  }
  if (m.Vmin != 1e6) m.VminAv = (m.Vmin + m.VminAv * m.Freq * t) / (m.Freq * t + 1);
  m.VminLast = m.Vmin;
  m.Vmin = 1e6;
  m.VTatSpike = r.proc.ThrState.V - P_.Vrest;
  ++m.nSpikes;
}

void MeasureSpikes(const NeuronProperties& P, NeuronRun& r, NeuronState& S, int32_t& phase) {
  SpikeMeter(P, r).Measure(r, S, phase);
}

}  // namespace hhlab
