// The two engines against each other. Where they integrate the same equations
// a current-clamp run gives the same trace; where they differ on purpose, the
// difference is the documented one and nothing else.
//
// Tolerance: the procedural step evaluates the object engine's formulas with
// the same association, so the traces agree to the bit (measured over 200 ms
// of spiking: 0 V for Calmar, Chow, Cummins and Passive; 3e-15 V for Lyle).
// The resting-state solvers sum the currents in different orders (object: by
// slot; procedural: by the step's order), which moves a derived leak in its
// last bit (the Lyle difference), and a compiler
// may contract a product into a fused multiply-add in one engine and not in
// the other; such last-bit differences (1e-16 relative) grow by a few orders
// of magnitude at most along a spike train (a stable limit cycle), so 1e-9 V
// allows them while a real difference of kinetics shows at 1e-5 V or more.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "engine/object/factory.h"
#include "engine/object/presets.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "engine/procedural/stimulus.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;

constexpr double kVTol = 1e-9;  // V

// One run on each engine from the same record and stimulus.
struct Pair {
  std::unique_ptr<Session> obj, proc;
  std::unique_ptr<TNeuron> nrn;
};

Pair Make(const std::string& family, const std::string& order, const std::function<void(Session&)>& setup) {
  Pair p;
  p.obj = PresetSession(family, order);
  setup(*p.obj);
  p.proc = std::make_unique<Session>(*p.obj);
  // As the run driver does: the run preparation, then the neuron from the record.
  PrepareRun(*p.obj);
  p.nrn = CreateNrn(p.obj->NP, *p.obj);
  p.nrn->Init();
  PrepareRun(*p.proc);
  return p;
}

// One step of each: the object engine with the stimulus terms the run driver
// forms (uu, ss, tt on the dendrite/soma input, injected current plus
// du_Reset, the clamp command), the procedural engine with its own step.
void StepBoth(Pair& p, int i) {
  Session& so = *p.obj;
  so.run.iStep = i;
  so.run.t = i * so.run.dt;
  const double Iinj = InjectedCurrent(so) + so.run.du_Reset;
  p.nrn->Step(so.run.uu, so.run.ss, 0, 0, so.run.tt, Iinj, ClampCommand(so, so.run.t));
  Session& sp = *p.proc;
  sp.run.iStep = i;
  sp.run.t = i * sp.run.dt;
  StepProcedural(sp);
}

// Largest voltage difference over n steps (soma and, for two compartments, dendrite).
double MaxDeviation(Pair& p, int n, int* spikes = nullptr) {
  double worst = 0;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    const double before = p.proc->NV.V;
    StepBoth(p, i);
    worst = std::max(worst, std::abs(p.nrn->S.V - p.proc->NV.V));
    worst = std::max(worst, std::abs(p.nrn->S.VatE - p.proc->NV.VatE));
    if (before < 0 && p.proc->NV.V >= 0) ++count;
  }
  if (spikes) *spikes = count;
  return worst;
}

// Skips a test whose family the object engine does not build (yet).
bool ObjectEngineHas(const std::string& family) {
  auto s = PresetSession(family);
  try {
    CreateNrn(s->NP, *s);
    return true;
  } catch (const Error&) {
    return false;
  }
}

void InjectStep(Session& s, double density) {
  s.run.Iind = density * s.NP.Square * 1e9;
  s.run.t_IindShift = 0.01;
  s.run.t_Iind = 1;
}

TEST(CrossEngine, CalmarRestsAtTheSameStateInBothEngines) {
  for (const char* order : {"1-point", "2-points"}) {
    Pair p = Make("Calmar", order, [](Session&) {});
    const NeuronProperties &a = p.nrn->P, &b = p.proc->NP;
    EXPECT_NEAR(a.Vrest, b.Vrest, 1e-15);
    EXPECT_NEAR(a.tau_m, b.tau_m, 1e-15);
    EXPECT_EQ(a.gL, b.gL);
    EXPECT_EQ(a.VL, b.VL);
    const NeuronState &x = p.nrn->S, &y = p.proc->NV;
    for (auto [u, v] : {std::pair{x.mm, y.mm}, {x.hh, y.hh}, {x.nn, y.nn}, {x.mmR, y.mmR}, {x.hhR, y.hhR}})
      EXPECT_NEAR(u, v, 1e-15);
  }
}

TEST(CrossEngine, CalmarCurrentClampTracesAgree) {
  for (const char* order : {"1-point", "2-points"}) {
    Pair p = Make("Calmar", order, [](Session& s) { InjectStep(s, 0.02); });
    int spikes = 0;
    const double dev = MaxDeviation(p, 4000, &spikes);
    EXPECT_LT(dev, kVTol) << order;
    EXPECT_GE(spikes, std::string(order) == "1-point" ? 15 : 1) << order;
  }
}

TEST(CrossEngine, CalmarConductanceSumAgreesStepByStep) {
  Pair p = Make("Calmar", "1-point", [](Session& s) { InjectStep(s, 0.02); });
  for (int i = 1; i <= 2000; ++i) {
    StepBoth(p, i);
    ConductanceSum(*p.proc);
    ASSERT_NEAR(p.proc->NV.gSum, p.nrn->S.gSum, 1e-9 * p.nrn->S.gSum) << i;
  }
}

TEST(CrossEngine, PassiveTracesAgreeWithVrestFixed) {
  for (const char* order : {"1-point", "2-points"}) {
    Pair p = Make("Passive", order, [](Session& s) {
      s.NP.IfSet_VL_or_Vrest = 2;
      InjectStep(s, 0.0005);
    });
    EXPECT_EQ(p.nrn->P.VL, p.proc->NP.VL);
    EXPECT_LT(MaxDeviation(p, 4000), kVTol) << order;
  }
}

// The procedural passive leak reverses at Vrest, the object one at VL; with VL
// fixed the solver leaves Vrest within its tolerance of VL, not on it.
TEST(CrossEngine, PassiveLeakReversalIsTheOnlyDifferenceWithVLFixed) {
  Pair p = Make("Passive", "1-point", [](Session& s) {
    s.NP.IfSet_VL_or_Vrest = 1;
    s.NP.VL = -0.07;
  });
  const double gap = p.proc->NP.Vrest - p.proc->NP.VL;
  ASSERT_GT(std::abs(gap), 1e-6);
  const double dev = MaxDeviation(p, 4000);
  EXPECT_GT(dev, 0.1 * std::abs(gap));  // the object membrane relaxes toward VL
  Pair q = Make("Passive", "1-point", [](Session& s) {
    s.NP.IfSet_VL_or_Vrest = 1;
    s.NP.VL = -0.07;
  });
  // The object leak reversing where the procedural one does, from the same
  // start (the object neuron solves its resting state once more from the
  // prepared record, which moves Vrest a little further toward VL).
  q.nrn->P.VL = q.proc->NP.Vrest;
  q.nrn->P.Vrest = q.proc->NP.Vrest;
  q.nrn->S.V = q.proc->NV.V;
  EXPECT_LT(MaxDeviation(q, 4000), kVTol);
}

// Input conductance: reversal VK in the procedural engine, -0.07 V in the
// object engine. With VK = -0.07 the runs agree.
TEST(CrossEngine, InputConductanceReversesAtVKProcedurallyAndAtMinus70mVInObjects) {
  auto withConductance = [](double VK) {
    return [VK](Session& s) {
      s.NP.VK = VK;
      s.run.ss = 0.5;    // mS/cm^2
      s.run.uu = 0.045;  // mA/cm^2, enough to fire against the shunt
    };
  };
  Pair differ = Make("Calmar", "1-point", withConductance(-0.077));
  EXPECT_GT(MaxDeviation(differ, 2000), 1e-4);
  for (const char* order : {"1-point", "2-points"}) {
    Pair same = Make("Calmar", order, withConductance(-0.07));
    int spikes = 0;
    EXPECT_LT(MaxDeviation(same, 4000, &spikes), kVTol) << order;
    if (std::string(order) == "1-point") {
      EXPECT_GE(spikes, 3);
    }
  }
}

// Voltage clamp: both hold V at the command and report the same current; dVdt
// is the free evolution of the step in the object engine and the clamped move
// in the procedural one.
TEST(CrossEngine, VoltageClampAgreesExceptForDVdt) {
  Pair p = Make("Calmar", "1-point", [](Session& s) {
    s.NP.If_I_V_or_g = 1;
    s.run.Vh = -0.02;
    s.run.t_IindShift = 0.005;
    s.run.t_Iind = 0.01;
  });
  for (int i = 1; i <= 600; ++i) {
    StepBoth(p, i);
    const NeuronState &o = p.nrn->S, &q = p.proc->NV;
    ASSERT_EQ(o.V, q.V) << i;
    ASSERT_NEAR(o.PSC, q.PSC, 1e-9 * (1 + std::abs(o.PSC))) << i;
    ASSERT_DOUBLE_EQ(q.dVdt, (q.V - q.Vold) / p.proc->run.dt);
    ASSERT_NEAR(o.dVdt, (o.Isum + p.proc->proc.Iin) / p.nrn->P.Cm, 1e-6 * (1 + std::abs(o.dVdt)));
  }
}

// The NMDA-like term -tt (V - Vrest)^2 moves V in one compartment in both
// engines; in two compartments only the procedural engine feeds it to the
// dendrite.
TEST(CrossEngine, QuadraticInputMovesTheProceduralDendriteOnly) {
  auto nmda = [](Session& s) { s.run.tt = 5; };  // mS/(cm^2 V)
  Pair one = Make("Passive", "1-point", [&](Session& s) {
    nmda(s);
    s.NP.IfSet_VL_or_Vrest = 2;
    InjectStep(s, 0.0005);
  });
  EXPECT_LT(MaxDeviation(one, 2000), kVTol);
  Pair two = Make("Passive", "2-points", [&](Session& s) {
    nmda(s);
    s.NP.IfSet_VL_or_Vrest = 2;
    s.run.uu = 0.0005;
  });
  EXPECT_GT(MaxDeviation(two, 2000), 1e-5);
}

// ---- Other families ----------------------------------------------------------

// Families whose kinetics the two texts give alike: the traces agree.
TEST(CrossEngine, ChowCumminsLyleTracesAgree) {
  struct Case {
    const char* family;
    const char* NaR;
    double density;  // mA/cm^2
    double gNaR;     // added slow Na, mS/cm^2 (0: the preset's)
  };
  for (const Case& c : {Case{"Chow", "Zastek", 0.005, 0}, Case{"Cummins", "Zastek", 0.005, 0},
                        Case{"Lyle", "Zastek", 0.003, 0.05}, Case{"Calmar", "Cummins", 0.02, 1}}) {
    if (!ObjectEngineHas(c.family)) GTEST_SKIP() << "the object engine has no " << c.family << " neuron yet";
    for (const char* order : {"1-point", "2-points"}) {
      Pair p = Make(c.family, order, [&](Session& s) {
        s.NP.NaR_type = c.NaR;
        SetNaRPars(s.NP);
        s.NP.gNaR += c.gNaR;
        InjectStep(s, c.density);
      });
      int spikes = 0;
      const double dev = MaxDeviation(p, 4000, &spikes);
      EXPECT_LT(dev, kVTol) << c.family << " " << order << " NaR " << c.NaR;
      EXPECT_GE(spikes, 1) << c.family << " " << order;
    }
  }
}

// Migliore: the procedural run starts its slow Na inactivation from the 0.8
// level, the object neuron from the 0.5 level of the step, and each engine
// derives its leak (gL, VL) from the resting conductance with its own ii.
// Starting the procedural gate and leak where the object ones start, the
// traces agree.
TEST(CrossEngine, MiglioreDiffersOnlyByTheSlowInactivationAtRest) {
  if (!ObjectEngineHas("Migliore")) GTEST_SKIP() << "the object engine has no Migliore neuron yet";
  auto setup = [](Session& s) {
    s.NP.Vrest = -0.055;  // where the two levels of ii differ visibly (Vrest is fixed)
    InjectStep(s, 0.005);
  };
  Pair differ = Make("Migliore", "1-point", setup);
  EXPECT_GT(std::abs(differ.proc->NV.ii - differ.nrn->S.ii), 1e-3);
  EXPECT_NE(differ.proc->NP.gL, differ.nrn->P.gL);
  EXPECT_GT(MaxDeviation(differ, 4000), 1e-4);
  for (const char* order : {"1-point", "2-points"}) {
    Pair same = Make("Migliore", order, setup);
    same.proc->NV.ii = same.nrn->S.ii;
    same.proc->NP.gL = same.nrn->P.gL;
    same.proc->NP.VL = same.nrn->P.VL;
    int spikes = 0;
    EXPECT_LT(MaxDeviation(same, 4000, &spikes), kVTol) << order;
    EXPECT_GE(spikes, 1) << order;
  }
}

// Destexhe: the procedural delayed rectifier takes u' = V[mV] - Vshift (the
// Traub convention of its Na), the object one V[mV] unshifted. With Vshift = 0
// the two kinetics coincide and so do the traces.
TEST(CrossEngine, DestexheDiffersOnlyByTheShiftOfItsPotassiumKinetics) {
  if (!ObjectEngineHas("Destexhe")) GTEST_SKIP() << "the object engine has no Destexhe neuron yet";
  Pair differ = Make("Destexhe", "1-point", [](Session& s) { InjectStep(s, 0.005); });
  EXPECT_GT(std::abs(differ.proc->NV.nn - differ.nrn->S.nn), 1e-3);
  EXPECT_GT(MaxDeviation(differ, 4000), 1e-3);
  for (const char* order : {"1-point", "2-points"}) {
    Pair same = Make("Destexhe", order, [](Session& s) {
      s.NP.Vshift = 0;
      InjectStep(s, 0.02);
    });
    int spikes = 0;
    EXPECT_LT(MaxDeviation(same, 4000, &spikes), kVTol) << order;
    EXPECT_GE(spikes, 1) << order;
  }
}

// Differences of composition: a current the object family has no slot for
// acts in the procedural engine only; the Destexhe Ca-activated K is bound by
// Ca before its voltage gate procedurally and voltage-gated only in objects;
// a block flag the procedural engine does
// not have (KD, CaH, CaT, KCa, H, AHP) acts in the object engine only; Lyle
// with NaR_type "Cummins" takes the Cummins slow Na procedurally and its own
// in objects. Each shows as a difference, and undoing it removes it.
TEST(CrossEngine, CompositionAndBlockDifferences) {
  struct Case {
    const char* what;
    const char* family;
    void (*make)(NeuronProperties&);  // introduces the difference
    void (*undo)(NeuronProperties&);  // the same record without it
  };
  const Case cases[] = {
      {"KM in Calmar", "Calmar", [](NeuronProperties& P) { P.gKM = 1; }, [](NeuronProperties& P) { P.gKM = 0; }},
      {"Ca-bound KCa in Destexhe", "Destexhe",
       [](NeuronProperties& P) {
         P.Vshift = 0;  // the delayed rectifiers alike (see above)
         P.gKCa = 1;
       },
       [](NeuronProperties& P) {
         P.Vshift = 0;
         P.gKCa = 0;
       }},
      {"KD block in Cummins", "Cummins",
       [](NeuronProperties& P) {
         P.gKD = 1;
         P.IfBlockKD = 1;
       },
       [](NeuronProperties& P) {
         P.gKD = 1;
         P.IfBlockKD = 0;
       }},
      {"H block in Lyle", "Lyle", [](NeuronProperties& P) { P.IfBlockH = 1; },
       [](NeuronProperties& P) { P.IfBlockH = 0; }},
      {"AHP block in Lyle", "Lyle", [](NeuronProperties& P) { P.IfBlockAHP = 1; },
       [](NeuronProperties& P) { P.IfBlockAHP = 0; }},
      {"Cummins slow Na in Lyle", "Lyle",
       [](NeuronProperties& P) {
         P.NaR_type = "Cummins";
         SetNaRPars(P);
         P.gNaR = 0.05;
       },
       [](NeuronProperties& P) {
         P.NaR_type = "Zastek";
         SetNaRPars(P);
         P.gNaR = 0.05;
       }},
  };
  for (const Case& c : cases) {
    if (!ObjectEngineHas(c.family)) continue;
    const double density = std::string(c.family) == "Lyle" ? 0.003 : 0.02;
    Pair differ = Make(c.family, "1-point", [&](Session& s) {
      c.make(s.NP);
      InjectStep(s, density);
    });
    EXPECT_GT(MaxDeviation(differ, 4000), 1e-5) << c.what;
    Pair same = Make(c.family, "1-point", [&](Session& s) {
      c.undo(s.NP);
      InjectStep(s, density);
    });
    EXPECT_LT(MaxDeviation(same, 4000), kVTol) << c.what;
  }
}

}  // namespace
}  // namespace hhlab
