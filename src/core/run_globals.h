// Run-wide values: time, stimulus protocol, run control and the spike
// measurement registers. Members of a Session, never globals.
#pragma once

#include <cstdint>
#include <string>

namespace hhlab {

// Upper bound on the number of steps of one run.
inline constexpr int32_t kMaxSteps = 1000000;

// min(trunc(t_end/dt), 1000000); a non-positive or non-finite quotient gives 0.
int32_t StepsFor(double t_end, double dt);

struct RunGlobals {
  // Time. dt and t_end are set through Session::SetDt / SetTEnd so that NSteps
  // always follows them.
  double t = 0;        // s, t = iStep * dt
  double dt = 0;       // s
  double t_end = 0;    // s
  int32_t iStep = 0;
  int32_t NSteps = 0;
  int32_t n_Draw = 1;   // draw every n_Draw steps (>= 1)
  int32_t n_Write = 1;  // write every n_Write steps (>= 1)

  // Stimulus.
  double uu = 0;           // mA/cm^2, input current term u
  double ss = 0;           // mS/cm^2, input conductance term s
  double tt = 0;           // mS/(cm^2 V), NMDA-like term -tt (V - Vrest)^2
  double Iind = 0;         // pA, injected current amplitude
  double Freq_Iind = 0;    // Hz, sine or pulse-train frequency
  double Vh = 0;           // V, voltage-clamp command
  double t_Iind = 0;       // s, length of the input window
  double t_IindShift = 0;  // s, start of the input window
  double du_Reset = 0;     // mA/cm^2, added to the injected current every step
  double tau1 = 0;         // ms, target of the burst gate during a spike ("tau1, ms")

  // Noise and synaptic settings.
  double NoiseToSignal = 0;
  double tau_Noise = 0;  // s; 0 = white noise
  double tau_E = 0;      // s
  double tau_I = 0;      // s

  // Firing clamp.
  double FC_dFdu = 0;
  double FC_I0 = 0;    // mA/cm^2
  double FC_freq = 0;  // Hz
  double FC_accum = 0;  // accumulator of the firing clamp, cleared by every run preparation
  std::string File_u_s;
  int32_t nue = 0, nse = 0;  // (u, s) grid intervals

  // Run control and output.
  double Vmod = 0;       // model value compared with the sample in the current step
  double Vrev_g = 0;     // V, reversal of the conductance read-out
  int32_t IfWrite = 0;   // 1: per-step output file
  int32_t WriteMode = 0; // 0..4: format of the save-dialog file
  std::string DlgFile;   // file named in a save dialog, written by the next run
  int32_t IfDrawAny = 0; // 1: the selected variable is also plotted against time
  int32_t IfOneTau = 0;  // 1: TwoTauFilter uses one rate
  int32_t KeepParams = 0;
  char RunState = ' ';   // 'P' paused; 'R' after a clamp run; 'N' after a noise run
  bool runInProgress = false;  // a run owns the session's state until it ends
  bool stopped = false;        // the last run ended early on a stop request
};

// The step limit cuts a run whose t_end needs more than kMaxSteps steps of dt.
bool StepLimitCuts(const RunGlobals& r);
// Where a run ends, s: NSteps dt when the step limit cuts it, else t_end.
double RunEndTime(const RunGlobals& r);
// A sentence for the user when the step limit cuts the run (t_end asked for,
// the steps it needs, where the run ends); empty otherwise.
std::string StepLimitNote(const RunGlobals& r);

// Registers of the spike measurement, accumulated step by step during a run.
struct Measurement {
  int32_t nSpikes = 0;
  double ISI = 0;   // s
  double Freq = 0;  // Hz, running mean firing rate
  double RmsDev = 0;
  int32_t nCompared = 0;  // steps of the last run whose deviation entered RmsDev
  double VspikeAv = 0;
  double Vpeak = 0;
  double Vav = 0, VavLast = 0;
  double avPSC = 0, avPSCLast = 0;
  double Vfilt = 0, VfiltAtSpike = 0;
  double Vmin = 0, VminLast = 0, VminAv = 0;
  double tUp = 0, tDown = 0, WidthAP = 0;
  double VTatSpike = 0;
  int32_t nVav = 0;    // samples in Vav since the last spike
  int32_t nAvPSC = 0;  // samples in avPSC since the last spike

  // Voltage levels of the measurement, mV ("Voltage limits" of the (u,s) window).
  double SpikeLevel = -30;
  double VavLimit = -15;
  double PSCLevel = -40;
  double WidthLevel = -20;
};

}  // namespace hhlab
