// The resting-state relaxation leaves channels without conductance out of its
// iterations. Whatever it leaves must be what computing every channel in every
// iteration leaves, bit for bit: the record (Vrest, gL, tau_m, VL), every gate
// (charts, files and the threshold model read them) and every current
// density, with conductances of either zero sign, with sums that vanish, and
// at voltages far outside the physiological range.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/rest_state.h"
#include "engine/procedural/silent_channels.h"
#include "engine/procedural/steady_state.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Every double of the state from V on (the struct has no padding there).
bool SameBits(const NeuronState& a, const NeuronState& b) {
  const size_t from = offsetof(NeuronState, V);
  return a.phase == b.phase &&
         std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from,
                     sizeof(NeuronState) - from) == 0;
}
bool SameBits(const ProceduralState& a, const ProceduralState& b) {
  static_assert(sizeof(ProceduralState) % sizeof(double) == 0);
  return std::memcmp(&a, &b, sizeof(ProceduralState)) == 0;
}

struct Solved {
  NeuronProperties P;
  NeuronState S;
  ProceduralState proc;
};

// The solve from the prepared session with Vrest moved to `Vrest`, as
// InitGatesAndRest starts it.
Solved Solve(const Session& s, double Vrest, bool leaveOutSilentChannels) {
  Solved out{s.NP, {}, {}};
  out.P.Vrest = Vrest;
  const Protocol p = ProtocolOf(s);
  NeuronRun r = RunOf(s);
  r.NV.V = Vrest;
  const RunContext c(out.P, s.dispatch, p, s.inputs(), r);
  SetOtherGatesToSteadyState(c);
  SetGatesToSteadyState(c);
  FindRestState(out.P, c, leaveOutSilentChannels);
  out.S = r.NV;
  out.proc = r.proc;
  return out;
}

void ExpectSameBits(const Solved& a, const Solved& b) {
  // The solved fields bit for bit (NaN where the record cannot rest), the rest as values.
  NeuronProperties Pa = a.P, Pb = b.P;
  for (auto field : {&NeuronProperties::Vrest, &NeuronProperties::gL, &NeuronProperties::tau_m,
                     &NeuronProperties::VL}) {
    EXPECT_TRUE(SameBits(a.P.*field, b.P.*field));
    Pa.*field = Pb.*field = 0;
  }
  EXPECT_EQ(Pa, Pb);
  EXPECT_TRUE(SameBits(a.S, b.S));
  EXPECT_TRUE(SameBits(a.proc, b.proc));
}

// Every conductance but those of the fast Na, the delayed rectifier and the
// slow Na set to `g`.
void SetOtherConductances(NeuronProperties& P, double g) {
  for (double NeuronProperties::*field :
       {&NeuronProperties::gKM, &NeuronProperties::gKA, &NeuronProperties::gKD, &NeuronProperties::gCaH,
        &NeuronProperties::gCaT, &NeuronProperties::gKCa, &NeuronProperties::gH, &NeuronProperties::gAHP,
        &NeuronProperties::gBst, &NeuronProperties::gNaP}) {
    P.*field = g;
  }
}

struct RecordCase {
  const char* what;
  void (*change)(NeuronProperties&);
};

const RecordCase kRecords[] = {
    {"others off", [](NeuronProperties& P) { SetOtherConductances(P, 0.0); }},
    {"others off with -0", [](NeuronProperties& P) { SetOtherConductances(P, -0.0); }},
    {"only AHP and CaH on",
     [](NeuronProperties& P) {
       SetOtherConductances(P, -0.0);
       P.gAHP = 0.5;
       P.gCaH = 0.1;
     }},
    {"every channel off (the sums vanish)",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.gNa = P.gK = P.gNaR = 0;
     }},
    {"every channel off with -0, Na at rest",
     [](NeuronProperties& P) {
       SetOtherConductances(P, -0.0);
       P.gNa = P.gK = P.gNaR = -0.0;
       P.VNa = P.Vrest;
     }},
    // Every term a zero of the same sign: the sign of the sum reaches Vrest
    // (-0 + +0 = +0) when the cell rests at 0 V with no leak.
    {"every channel and the leak off, at 0 V below every reversal",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.gNa = P.gK = P.gNaR = 0;
       P.VNa = P.VNaR = P.VK = P.VKdr = P.VKM = P.VH = 0.05;
       P.IfSet_gL_or_tau = 1;
       P.gL = 0;
       P.Vrest = -0.0;
       P.VL = -0.0;
     }},
    {"slow Na off too",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.gNaR = -0.0;
     }},
    // Below -50 mV both activation rates exp((B - u)/k) clamp to 0: the
    // steady state is 0/0 there, and the full computation carries the NaN
    // into Vrest once the relaxation from 0 V passes -50 mV.
    {"slow Na off with rates that vanish together below -50 mV",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.gNaR = 0;
       P.Tr_NaR = 0;
       P.a4NaR = P.b4NaR = 0;
       P.a2NaR = P.b2NaR = -30;
       P.a3NaR = P.b3NaR = -1;
       P.a1NaR = P.b1NaR = 1;
     }},
    {"no Ca outside (infinite Ca reversal)",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.CaOut = 0;
     }},
    {"VL derived from Vrest",
     [](NeuronProperties& P) {
       SetOtherConductances(P, 0.0);
       P.IfSet_VL_or_Vrest = 2;
     }},
};

TEST(RestWithSilentChannels, LeavingThemOutChangesNoBit) {
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Chow", "Cummins", "Lyle"}) {
    for (const RecordCase& rc : kRecords) {
      SCOPED_TRACE(std::string(family) + ": " + rc.what);
      auto s = test::PresetSession(family);
      s->NP.IfSet_VL_or_Vrest = 1;  // VL fixed: Vrest relaxes
      rc.change(s->NP);
      const double farFromRest = s->NP.Vrest + 0.005;
      PrepareRun(*s);
      for (double start : {farFromRest, s->NP.Vrest, -0.0}) {
        SCOPED_TRACE(start);
        ExpectSameBits(Solve(*s, start, true), Solve(*s, start, false));
      }
    }
  }
}

TEST(RestWithSilentChannels, OnlyChannelsWithoutConductanceAndFiniteReversalAreLeftOut) {
  struct Case {
    const char* family;
    void (*change)(NeuronProperties&);
    bool KM, KA, calcium, AHP, NaP, slowNa;
  };
  const Case cases[] = {
      // The preset gives the slow Na no conductance.
      {"Calmar", [](NeuronProperties& P) { SetOtherConductances(P, 0.0); }, true, true, true, true, true, true},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, -0.0);
         P.gNaR = -0.0;
       },
       true, true, true, true, true, true},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.gAHP = 1e-300;
         P.gKCa = 1e-300;
       },
       true, true, false, false, true, true},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.VKM = INFINITY;
         P.Ca_rest = 0;
         P.VNa = NAN;
       },
       false, true, false, true, false, true},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.VK = -INFINITY;
         P.gNaR = 1e-300;
       },
       true, false, false, false, true, false},
      // Slow Na rates that can vanish together, divide by zero or overflow.
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.gNaR = 0;
         P.d4NaR = 0;
       },
       true, true, true, true, true, false},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.gNaR = 0;
         P.a4NaR = 0.5;
       },
       true, true, true, true, true, false},
      {"Calmar",
       [](NeuronProperties& P) {
         SetOtherConductances(P, 0.0);
         P.gNaR = 0;
         P.a1NaR = 1e200;
       },
       true, true, true, true, true, false},
      // Their K, Ca and H kinetics differ from the fixed ones that were checked.
      {"Cummins", [](NeuronProperties& P) { SetOtherConductances(P, 0.0); }, false, false, false, false, false,
       false},
      {"Lyle", [](NeuronProperties& P) { SetOtherConductances(P, 0.0); }, false, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    auto s = test::PresetSession(k.family);
    k.change(s->NP);
    PrepareRun(*s);
    const Protocol p = ProtocolOf(*s);
    NeuronRun r = RunOf(*s);
    const SilentChannels silent = SilentAtRest(RunContext(s->NP, s->dispatch, p, s->inputs(), r));
    SCOPED_TRACE(std::string(k.family) + " case " + std::to_string(&k - cases));
    EXPECT_EQ(silent.KM, k.KM);
    EXPECT_EQ(silent.KA, k.KA);
    EXPECT_EQ(silent.calcium, k.calcium);
    EXPECT_EQ(silent.AHP, k.AHP);
    EXPECT_EQ(silent.NaP, k.NaP);
    EXPECT_EQ(silent.slowNa, k.slowNa);
  }
}

// The step that leaves silent channels out must give the sums of the full
// step, or decline; and the full step must find those channels' gates finite
// and their currents zero, at any V the solver may visit (the singular points
// of the rates, far outside the physiological range, both zeros).
TEST(RestWithSilentChannels, SilentGatesAreFiniteAndTheSumsExactAtAnyVoltage) {
  const double voltages[] = {-1e6, -1e3, -1, -0.098, -0.065, -0.055, -0.03, -1e-300, -0.0, 0.0,
                             1e-300, 0.0168, 0.02, 1, 1e3, 1e6};
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Chow"}) {
    auto s = test::PresetSession(family);
    SetOtherConductances(s->NP, -0.0);
    s->NP.gNaR = -0.0;
    PrepareRun(*s);
    const Protocol p = ProtocolOf(*s);
    for (double V : voltages) {
      SCOPED_TRACE(std::string(family) + " at " + std::to_string(V));
      NeuronRun full = RunOf(*s);
      full.NV.V = V;
      const RunContext cf(s->NP, s->dispatch, p, s->inputs(), full);
      const SilentChannels silent = SilentAtRest(cf);
      ASSERT_TRUE(silent.AllOthers() && silent.slowNa);
      SetOtherGatesToSteadyState(cf);
      SetGatesToSteadyState(cf);
      NeuronRun kept = full;  // the gates of the step before
      double Iion = 0, gSum = 0;
      IonicCurrentSum(cf, Iion, gSum);
      for (double g : {full.NV.nM, full.NV.nA, full.NV.lA, full.NV.xD, full.NV.yD, full.NV.mCaH, full.NV.hCaH,
                       full.NV.mCaT, full.NV.hCaT, full.NV.nKCa, full.NV.mH, full.NV.wAHP, full.NV.mBst,
                       full.NV.mNaP, full.NV.Ca, full.NV.mmR, full.NV.hhR}) {
        EXPECT_TRUE(std::isfinite(g));
      }
      for (double I : {full.proc.INaR, full.proc.IKM, full.proc.IKA, full.proc.IKD, full.proc.ICaH, full.proc.ICaT,
                       full.proc.IKCa, full.proc.IH, full.proc.IAHP, full.proc.IBst, full.proc.INaP}) {
        EXPECT_EQ(I, 0);
      }
      EXPECT_EQ(full.NV.Ca, s->NP.Ca_rest);

      const RunContext ck(s->NP, s->dispatch, p, s->inputs(), kept);
      double keptIion = 0, keptGSum = 0;
      if (ActiveCurrentsWithout(ck, silent, keptIion, keptGSum)) {
        EXPECT_TRUE(SameBits(keptIion, Iion));
        EXPECT_TRUE(SameBits(keptGSum, gSum));
      } else {
        EXPECT_TRUE(std::abs(V) > 1e6 || Iion == 0 || gSum == 0 || !std::isfinite(Iion + gSum));
      }
    }
  }
}

}  // namespace
}  // namespace hhlab
