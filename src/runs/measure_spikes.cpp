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
  const double t = r.t, dt = r.dt;
  if (phase == kPhaseSpike || tSpike + 0.001 > t) phase = kPhaseIdle;  // 1 ms dead time after a spike
  if (V <= r.meas.SpikeLevel / 1000) return;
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

void MeasureSpikes(const NeuronProperties& P, NeuronRun& r, NeuronState& S, int32_t& phase) {
  Measurement& m = r.meas;
  const double t = r.t, dt = r.dt;
  const int32_t iStep = r.iStep;

  if (phase == kPhaseWidthDone) phase = kPhaseIdle;
  m.Freq = m.Freq * (iStep - 1) / iStep;  // running mean rate: decays between spikes
  DetectSpike(P, r, S.tSpike, phase, S.V, S.dVdt, S.d2Vdt2, P.Vrest + S.VT);

  if (phase == kPhaseSpike) {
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
      m.Vfilt = P.Vrest;
    }
    if (m.avPSC != 0) {
      m.avPSCLast = m.avPSC;
      m.avPSC = 0;
    }
    if (m.Vmin != 1e6) m.VminAv = (m.Vmin + m.VminAv * m.Freq * t) / (m.Freq * t + 1);
    m.VminLast = m.Vmin;
    m.Vmin = 1e6;
    m.VTatSpike = r.proc.ThrState.V - P.Vrest;
    ++m.nSpikes;
  } else if (t - S.tSpike > 0) {
    // Quiet time: mean voltage away from spikes, membrane-filtered voltage,
    // extra conductance just below the avPSC level, minimum.
    if (S.V < m.VavLimit / 1000 && t - S.tSpike > 0.002 && std::abs(S.dVdt) < 5) {
      ++m.nVav;
      m.Vav = ((m.nVav - 1) * m.Vav + S.V) / m.nVav;
    }
    m.Vfilt += (dt / P.tau_m) * (S.V - m.Vfilt);
    if (m.PSCLevel / 1000 - 0.001 < S.V && S.V < m.PSCLevel / 1000 && S.PSC > 0) {
      ++m.nAvPSC;
      m.avPSC = ((m.nAvPSC - 1) * m.avPSC + (S.PSC / P.Square / 1e9 / (S.V - P.Vrest) - P.gL)) / m.nAvPSC;
    }
    m.Vmin = Min(S.V, m.Vmin);
  }

  // Spike width at the WidthLevel crossings, interpolated within the step.
  const double L = m.WidthLevel / 1000;
  if (phase == kPhaseRising && S.V > L && S.Vold < L) m.tUp = (t - dt) + (L - S.Vold) / S.dVdt;
  if (phase == kPhaseIdle && S.V < L && S.Vold > L) {
    m.tDown = (t - dt) + (L - S.Vold) / S.dVdt;
    m.WidthAP = m.tDown - m.tUp;
    phase = kPhaseWidthDone;
  }
  S.phase = phase;
}

}  // namespace hhlab
