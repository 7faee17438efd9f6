// The parameter record of a model neuron.
//
// Units inside the engine: volts, seconds, mS/cm^2, mF/cm^2 (Cm = 0.001 is
// 1 uF/cm^2), cm^2. Rate coefficients are in the units of the rate functions,
// which take the membrane potential in mV and return rates per ms.
//
// A neuron object keeps its own copy taken when it is created; later edits of
// the session's record do not reach it.
#pragma once

#include <cstdint>
#include <string>

namespace hhlab {

struct NeuronProperties {
  std::string HH_type;   // model family: "Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"
  std::string HH_order;  // "1-point" (one compartment) or "2-points" (soma and dendrite)
  std::string NaR_type;  // resurgent Na kinetics: "Cummins" or "Zastek"

  // Block flags: 1 blocks the channel's current (its gates keep evolving).
  int32_t IfBlockNa = 0;
  int32_t IfBlockK = 0;
  int32_t IfBlockKM = 0;
  int32_t IfBlockKA = 0;
  int32_t IfBlockKD = 0;
  int32_t IfBlockPass = 0;  // leak
  int32_t IfBlockNaR = 0;
  int32_t IfBlockH = 0;
  int32_t IfBlockAHP = 0;
  int32_t IfBlockCaT = 0;
  int32_t IfBlockCaH = 0;
  int32_t IfBlockKCa = 0;
  int32_t IfMinf = 0;             // 1: Na activation held at its steady state
  int32_t ThrModel = 0;           // 1: threshold model replaces the Na spike
  int32_t LIF_model = 0;          // 1: leaky integrate-and-fire
  int32_t IfSet_gL_or_tau = 0;    // 1: gL fixed, tau_m derived; 2: tau_m fixed, gL derived
  int32_t IfSet_VL_or_Vrest = 0;  // 1: VL fixed, Vrest found; 2: Vrest fixed, VL derived
  int32_t If_I_V_or_g = 0;        // 1: voltage clamp; 2: current clamp; 3: conductance read-out

  // Threshold model: gate values imposed during the stereotyped spike.
  double n_AP = 0;
  double yK_AP = 0;
  double nA_AP = 0;
  double lA_AP = 0;
  double dT_AP = 0;  // s, duration of the stereotyped spike
  double dwAHP = 0;  // shown and stored only; no computation reads it
  double mH_AP = 0;
  double xD_AP = 0;
  double ThrShift = 0;  // V
  double FixThr = 0;    // V; > 0 fixes the threshold above Vrest
  double Vreset = 0;    // V
  double tau_abs = 0;   // s, absolute refractory time

  double gL = 0;      // mS/cm^2
  double VL = 0;      // V
  double Square = 0;  // cm^2
  double tau_m = 0;   // s
  double ro = 0;      // dendrite/soma conductance ratio gd/gs
  double Vrest = 0;   // V
  double Cm = 0;      // mF/cm^2

  // Maximal conductances, mS/cm^2.
  double gNa = 0;
  double gNaR = 0;
  double gK = 0;
  double gKM = 0;
  double gKA = 0;
  double gKD = 0;
  double gCaH = 0;
  double gKCa = 0;
  double gAHP = 0;
  double gCaT = 0;
  double gBst = 0;
  double gNaP = 0;
  double gH = 0;

  // Reversal potentials, V.
  double VNa = 0;
  double VNaR = 0;
  double VK = 0;
  double VKdr = 0;
  double VKM = 0;
  double VKD = 0;
  double VH = 0;

  // Generic Na: alpha/beta of activation (a, b) and inactivation (c, d).
  // A four-coefficient rate (A, B, C, D) at u means A * Rate(B - u, C, D).
  double a1Na = 0, a2Na = 0, a3Na = 0, a4Na = 0;
  double b1Na = 0, b2Na = 0, b3Na = 0, b4Na = 0;
  double c1Na = 0, c2Na = 0, c3Na = 0, c4Na = 0;
  double d1Na = 0, d2Na = 0, d3Na = 0, d4Na = 0;
  // Resurgent (slow) Na, same layout.
  double a1NaR = 0, a2NaR = 0, a3NaR = 0, a4NaR = 0;
  double b1NaR = 0, b2NaR = 0, b3NaR = 0, b4NaR = 0;
  double c1NaR = 0, c2NaR = 0, c3NaR = 0, c4NaR = 0;
  double d1NaR = 0, d2NaR = 0, d3NaR = 0, d4NaR = 0;
  // Squid K activation: alpha = a1K ExpRatio(a2K - u, a3K), beta = b1K exp((b2K - u)/b3K).
  double a1K = 0, a2K = 0, a3K = 0;
  double b1K = 0, b2K = 0, b3K = 0;

  double Vshift = 0;         // mV; generic Na and squid K use u = V[mV] - Vshift
  double Tr_NaR = 0;         // mV; shift of the NaR rate functions
  double NaThreshShift = 0;  // extra shift of Na activation (mV for most kinetics, V for Lyle and Chow)
  double FoverRT = 0;        // 1/mV, F/(R T)/1000, recomputed at every initialisation
  double Ca_rest = 0;        // mM
  double CaOut = 0;          // mM
  double dCa = 0;            // cm, depth of the sub-membrane Ca shell
  double tau_Ca = 0;         // s
  double Rgas = 0;           // J/(mol K)
  double Temp = 0;           // K
  double Faraday = 0;        // C/mol

  bool operator==(const NeuronProperties&) const = default;
};

}  // namespace hhlab
