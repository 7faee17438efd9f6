#include "io/defaults.h"

#include "engine/object/presets.h"
#include "io/data_dir.h"

namespace hhlab {

namespace {

// The slow Na and K constants that the built-in configuration installs, and
// keeps with KeepParams = 1.
struct SlowNaAndKConstants {
  double gNaR, VNaR, Tr_NaR;
  double a1NaR, a2NaR, a3NaR, a4NaR, b1NaR, b2NaR, b3NaR, b4NaR;
  double c1NaR, c2NaR, c3NaR, c4NaR, d1NaR, d2NaR, d3NaR, d4NaR;
  double gK, VK, a1K, a2K, a3K, b1K, b2K, b3K;
};

// Fitted to the built-in data set: gNaR 44 mS/cm^2, VNaR 41 mV; the K gate
// with its own rates, gK 0.8 mS/cm^2, VK -77 mV.
constexpr SlowNaAndKConstants kBuiltinConstants{
    44, 0.041, -60,
    0.0191, 3, 6.5, 1, 12, 0, 5.8, 0,
    0.24, 0, 0.27, 0, 1.85, 20, 9, -1,
    0.8, -0.077, 0.036, 26, 11.1, 0.55, 0, 6.3,
};

SlowNaAndKConstants Take(const NeuronProperties& P) {
  return {P.gNaR, P.VNaR, P.Tr_NaR,
          P.a1NaR, P.a2NaR, P.a3NaR, P.a4NaR, P.b1NaR, P.b2NaR, P.b3NaR, P.b4NaR,
          P.c1NaR, P.c2NaR, P.c3NaR, P.c4NaR, P.d1NaR, P.d2NaR, P.d3NaR, P.d4NaR,
          P.gK, P.VK, P.a1K, P.a2K, P.a3K, P.b1K, P.b2K, P.b3K};
}

void Put(NeuronProperties& P, const SlowNaAndKConstants& c) {
  P.gNaR = c.gNaR, P.VNaR = c.VNaR, P.Tr_NaR = c.Tr_NaR;
  P.a1NaR = c.a1NaR, P.a2NaR = c.a2NaR, P.a3NaR = c.a3NaR, P.a4NaR = c.a4NaR;
  P.b1NaR = c.b1NaR, P.b2NaR = c.b2NaR, P.b3NaR = c.b3NaR, P.b4NaR = c.b4NaR;
  P.c1NaR = c.c1NaR, P.c2NaR = c.c2NaR, P.c3NaR = c.c3NaR, P.c4NaR = c.c4NaR;
  P.d1NaR = c.d1NaR, P.d2NaR = c.d2NaR, P.d3NaR = c.d3NaR, P.d4NaR = c.d4NaR;
  P.gK = c.gK, P.VK = c.VK;
  P.a1K = c.a1K, P.a2K = c.a2K, P.a3K = c.a3K, P.b1K = c.b1K, P.b2K = c.b2K, P.b3K = c.b3K;
}

// Fit-table rows of b1NaR and b3NaR.
constexpr int kFitRow_b1NaR = 7;
constexpr int kFitRow_b3NaR = 9;

}  // namespace

void SetRunDefaults(Session& s) {
  s.SetDt(5e-5);
  s.inputs().samples.NSmpls = 1;
  s.run.IfOneTau = 0;
  s.RecomputeSteps();
  s.inputs().samples.scx_Smpl = 0.001;
  s.inputs().samples.SmplShift = 0;
  s.inputs().samples.scy_Smpl = -1;
}

void SetDefaultParameters(Session& s) {
  RunGlobals& r = s.run;
  NeuronProperties& P = s.NP;
  r.n_Draw = 5;
  r.n_Write = 5;
  s.inputs().samples.Smpl = 1;
  P.HH_type = "Migliore";
  P.HH_order = "1-point";
  P.NaR_type = "Zastek";
  P.If_I_V_or_g = 2;
  P.IfMinf = 0;
  P.n_AP = 0.5;
  r.Iind = 100;
  // No file can set the stimulus frequency: a value left by a built-in
  // two-pulse sample would turn a file's current step into a sine.
  r.Freq_Iind = 0;
  r.du_Reset = 0;
  r.ss = 0;
  r.uu = 0;
  r.tt = 0;
  r.NoiseToSignal = 0;
  r.FC_dFdu = 700;
  r.FC_I0 = 0.01;
  r.FC_freq = 0;
  r.tau_E = 0.02;
  r.tau_I = 0.05;
  r.t_Iind = 0.05;
  r.t_IindShift = 0;
  s.SetTEnd(0.02);
  s.inputs().samples.sc_Simplex = 1;
  r.IfWrite = 0;
  r.KeepParams = 0;
  P.IfBlockNaR = 1;
  P.IfBlockNa = 0;
  P.IfBlockK = 0;
  P.IfBlockPass = 0;
  SetNrnPars(P);
  SetRunDefaults(s);
}

void SetDefaultConfiguration(Session& s) {
  NeuronProperties& P = s.NP;
  s.DataDir = FindDataDir();
  s.inputs().samples.NSmpls = 10;
  P.HH_type = "Calmar";
  const SlowNaAndKConstants kept = Take(P);
  SetNrnPars(P);
  s.SetTEnd(0.017);
  s.run.Iind = 0;
  s.run.Freq_Iind = 0;
  // Only the slow Na current is active.
  P.IfBlockNaR = 0;
  P.IfBlockNa = P.IfBlockPass = P.IfBlockK = P.IfBlockKM = P.IfBlockKA = 1;
  P.If_I_V_or_g = 3;
  P.IfSet_VL_or_Vrest = 2;
  P.Vrest = -0.06;
  s.inputs().samples.scx_Smpl = 0.001;
  s.inputs().samples.scy_Smpl = -1;
  if (s.run.KeepParams == 0) {
    Put(P, kBuiltinConstants);
    s.fit.FitTable[kFitRow_b1NaR].low = 0;
    s.fit.FitTable[kFitRow_b3NaR].low = 0;
    s.run.KeepParams = 1;
  } else {
    Put(P, kept);
  }
  s.run.Vrev_g = P.VNaR;
}

}  // namespace hhlab
