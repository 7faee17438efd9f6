/*
 * Fills a NeuronProperties record with defaults. SetNrnPars sets generic membrane values, calls
 * SetHHTypePars for the family named by HH_type, then sets the calcium and physical constants.
 * SetHHTypePars zeroes every conductance, writes the family's values, fills unset K reversals from
 * VK and ends with SetNaRPars. An unknown family name keeps the zeroed conductances and the
 * generic membrane values.
 */
#include "engine/object/presets.h"

namespace hhlab {

namespace {

// The four outputs are written in order from the four values, e.g. a1Na through a4Na from 0.1, 25,
// 10, 1.
void SetCoefficients(double& c1, double& c2, double& c3, double& c4, double v1, double v2, double v3,
                     double v4) {
  c1 = v1;
  c2 = v2;
  c3 = v3;
  c4 = v4;
}

// Hodgkin & Huxley (1952) squid-axon Na rates, u = V + 60 mV.
void SetCalmarNaCoefficients(NeuronProperties& P) {
  SetCoefficients(P.a1Na, P.a2Na, P.a3Na, P.a4Na, 0.1, 25, 10, 1);
  SetCoefficients(P.b1Na, P.b2Na, P.b3Na, P.b4Na, 4, 0, 18, 0);
  SetCoefficients(P.c1Na, P.c2Na, P.c3Na, P.c4Na, 0.07, 0, 20, 0);
  SetCoefficients(P.d1Na, P.d2Na, P.d3Na, P.d4Na, 1, 30, 10, -1);
  P.Vshift = -60;
}

// Traub-type Na rates of the Destexhe family, u = V + 63 mV.
void SetDestexheNaCoefficients(NeuronProperties& P) {
  SetCoefficients(P.a1Na, P.a2Na, P.a3Na, P.a4Na, 0.32, 13, 4, 1);
  SetCoefficients(P.b1Na, P.b2Na, P.b3Na, P.b4Na, -0.28, 40, -5, 1);
  SetCoefficients(P.c1Na, P.c2Na, P.c3Na, P.c4Na, 0.128, 17, 18, 0);
  SetCoefficients(P.d1Na, P.d2Na, P.d3Na, P.d4Na, 4, 40, 5, -1);
  P.Vshift = -63;
}

// n_AP of the families whose threshold-model K gate depends on the geometry.
void SetOrderDependent(NeuronProperties& P, double onePoint, double twoPoints) {
  // Any HH_order other than these two leaves n_AP as it was.
  if (P.HH_order == "1-point") P.n_AP = onePoint;
  if (P.HH_order == "2-points") P.n_AP = twoPoints;
}

}  // namespace

void SetNaRPars(NeuronProperties& P) {
  // These defaults apply to every NaR_type; "Cummins" replaces all four rate sets, Tr_NaR and
  // VNaR.
  P.Tr_NaR = -60;
  SetCoefficients(P.a1NaR, P.a2NaR, P.a3NaR, P.a4NaR, 0.043, 30, 3.85, 1);
  SetCoefficients(P.b1NaR, P.b2NaR, P.b3NaR, P.b4NaR, 0.52, 0, 65, 0);
  SetCoefficients(P.c1NaR, P.c2NaR, P.c3NaR, P.c4NaR, 0.042, 0, 8.6, 0);
  SetCoefficients(P.d1NaR, P.d2NaR, P.d3NaR, P.d4NaR, 0.5, 65, 12, -1);
  P.VNaR = 0.031;
  if (P.NaR_type == "Cummins") {
    P.Tr_NaR = 0;
    SetCoefficients(P.a1NaR, P.a2NaR, P.a3NaR, P.a4NaR, 1.032, -6.99, 14.87, -1);
    SetCoefficients(P.b1NaR, P.b2NaR, P.b3NaR, P.b4NaR, 5.79, -130.4, -22.9, -1);
    SetCoefficients(P.c1NaR, P.c2NaR, P.c3NaR, P.c4NaR, 0.06435, -73.26, -3.72, -1);
    SetCoefficients(P.d1NaR, P.d2NaR, P.d3NaR, P.d4NaR, 0.135, -10.28, 9.093, -1);
    // This reads VNa, so the family's VNa must already be set when SetNaRPars runs.
    P.VNaR = P.VNa;
  }
}

void SetHHTypePars(NeuronProperties& P) {
  // Every conductance is zeroed first, so a family gets only the channels it names.
  P.gNaR = P.gNa = P.gK = P.gKM = P.gKA = P.gKD = P.gH = 0;
  P.gCaH = P.gKCa = P.gAHP = P.gCaT = P.gBst = P.gNaP = 0;
  P.VKdr = P.VKM = P.VKD = 0;
  P.dT_AP = 0;
  P.NaThreshShift = 0;
  P.IfSet_gL_or_tau = 2;

  const std::string& type = P.HH_type;
  if (type == "Calmar") {
    P.gNa = 120;
    P.gK = 36;
    P.gL = 0.3;
    P.Vrest = -0.06;
    P.VL = -0.05;
    P.VNa = 0.05;
    P.VK = -0.077;
    P.VKM = P.VK;
    SetCalmarNaCoefficients(P);
    P.a1K = 0.01;
    P.a2K = 10;
    P.a3K = 10;
    P.b1K = 0.125;
    P.b2K = 0;
    P.b3K = 80;
    P.n_AP = 0.72;
    P.dT_AP = 0.00195;
    P.IfSet_gL_or_tau = 1;
    P.IfSet_VL_or_Vrest = 1;
  } else if (type == "Destexhe") {
    P.gNa = 7;
    P.gK = 10;
    P.gKM = 0.5;
    P.VNa = 0.05;
    P.VK = -0.09;
    P.VKM = P.VK;
    SetDestexheNaCoefficients(P);
    P.n_AP = 0.5;
    P.IfSet_gL_or_tau = 2;
  } else if (type == "Migliore") {
    P.gNa = 32;
    P.gK = 10;
    P.gKA = 0;
    P.VNa = 0.055;
    P.VK = -0.072;
    // Migliore takes 0.17 with "1-point" and 0.07 with "2-points".
    SetOrderDependent(P, 0.17, 0.07);
    P.IfSet_gL_or_tau = 2;
  } else if (type == "Cummins") {
    P.gNa = 35;
    P.gK = 2.1;
    P.gNaR = 6.9;
    P.gL = 0.14;
    P.VL = -0.0543;
    P.VNa = 0.06294;
    P.VK = -0.09234;
    P.Vshift = 0;
    P.IfSet_gL_or_tau = 2;
  } else if (type == "Chow") {
    P.gNa = 30;
    P.gK = 40;
    P.gL = 0.1;
    P.Vrest = -0.06;
    P.VNa = 0.045;
    P.VK = -0.08;
    P.Vshift = 0;
    P.Square = 0.0001;
    SetOrderDependent(P, 0.45, 0);
    P.dT_AP = 0.0014;
    P.IfSet_gL_or_tau = 1;
    P.IfSet_VL_or_Vrest = 2;
  } else if (type == "Lyle") {
    P.gNa = 2.28;
    P.gK = 0.76;
    P.gKA = 4.36;
    P.gKM = 0.76;
    P.gKD = 0.095;
    P.gAHP = 0.6;
    P.gH = 0.0057;
    P.gNaR = 0;
    P.Vrest = -0.0657;
    P.VNa = 0.065;
    P.VK = -0.07;
    P.VKdr = -0.07;
    P.VKM = -0.08;
    P.VKD = -0.095;
    P.VH = -0.017;
    // Any other HH_order keeps the Square computed in SetNrnPars.
    if (P.HH_order == "1-point") P.Square = 0.000527;
    if (P.HH_order == "2-points") P.Square = 0.000424;
    P.Cm = 0.0007;
    P.tau_m = 0.0144;
    P.Temp = 297;
    P.n_AP = 0.262;
    P.yK_AP = 0.473;
    P.nA_AP = 0.743;
    P.lA_AP = 0.691;
    P.dwAHP = 0.016;
    P.mH_AP = 0.002;
    P.xD_AP = 0.96;
    P.dT_AP = 0.0015;
    P.IfSet_gL_or_tau = 2;
    P.IfSet_VL_or_Vrest = 2;
  }
  // "Passive" and unknown families get only the common start.

  if (P.VKdr == 0) P.VKdr = P.VK;
  // Zero means unset, so a reversal of exactly 0 V cannot survive here and becomes VK.
  if (P.VKM == 0) P.VKM = P.VK;
  if (P.VKD == 0) P.VKD = P.VK;
  // Only Calmar, Chow and Lyle set this field, so the other families get 2 unless the record
  // already held a nonzero value.
  if (P.IfSet_VL_or_Vrest == 0) P.IfSet_VL_or_Vrest = 2;
  // SetNaRPars runs last because its Cummins branch copies the family's VNa.
  SetNaRPars(P);
}

void SetNrnPars(NeuronProperties& P) {
  P.Cm = 0.001;
  P.ro = 2.8461538461538463;  // 37/13
  P.Vrest = -0.064;
  P.tau_m = 0.021;
  // With tau_m 0.021 and Cm 0.001 this gives 1.3 * 21 * 1e-6 = 2.73e-5. Chow and Lyle override it.
  P.Square = 1.3 * P.tau_m / P.Cm * 1e-6;
  // 0.001 / 0.021 gives about 0.0476, so gL and tau_m agree before any family overrides gL.
  P.gL = P.Cm / P.tau_m;
  SetHHTypePars(P);
  // This runs after SetHHTypePars, so the non-threshold case takes the family's Vrest, e.g. -0.06
  // for Calmar.
  P.Vreset = P.ThrModel == 1 ? -0.04 : P.Vrest;
  P.Faraday = 96485;
  P.Rgas = 8.314;
  P.Temp = 309;
  P.dCa = 1e-5;
  P.Ca_rest = 0.00024;
  P.CaOut = 2;
  P.tau_Ca = 5;
}

}  // namespace hhlab
