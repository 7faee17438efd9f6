#include "analyses/map_batch.h"

#include <array>
#include <cstring>

#include "analyses/lane_exp.h"
#include "analyses/map_point.h"
#include "analyses/sweep.h"
#include "core/family.h"
#include "core/model.h"
#include "core/numeric.h"
#include "core/rate_forms.h"
#include "core/run_context.h"
#include "core/thr_detect.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/object/threshold_o.h"
#include "engine/procedural/noisy_current.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

constexpr size_t L = kMapLanes;
using Lane = std::array<double, L>;

// ---- Rate forms over the lanes ---------------------------------------------
// Each is the scalar form of core/rate_forms.h written once per lane, with
// the same operations in the same order; the exponential is the clamped one
// of core/numeric.h. Coefficients are the same in every lane.

// The library's exp value by value: the lanes then equal the one-point path bit for bit.
struct LibraryExp {
  [[gnu::always_inline]] static void Apply(const Lane& x, Lane& e) {
    for (size_t l = 0; l < L; ++l) e[l] = ExpClamp(x[l]);
  }
};

// Lanes l and l + 1 in a vector register, and back.
static_assert(L % 2 == 0);
[[gnu::always_inline]] inline Double2 Load2(const Lane& x, size_t l) {
  Double2 v;
  std::memcpy(&v, &x[l], sizeof v);
  return v;
}
[[gnu::always_inline]] inline void Store2(Double2 v, Lane& x, size_t l) { std::memcpy(&x[l], &v, sizeof v); }

// The polynomial exponential two lanes at a time in the vector registers.
struct VectorExp {
  [[gnu::always_inline]] static void Apply(const Lane& x, Lane& e) {
    for (size_t l = 0; l < L; l += 2) Store2(PolyExpClamp(Load2(x, l)), e, l);
  }
};

// A * Rate(x, k, a).
template <class Exp>
[[gnu::always_inline]] inline void RateLanes(double A, const Lane& x, double k, double a, Lane& out) {
  Lane r, e;
  for (size_t l = 0; l < L; ++l) r[l] = x[l] / k;
  Exp::Apply(r, e);
  if (a == 1) {
    // x / (exp(x/k) - 1) with its removable singularity (ExpRatio); both
    // sides in every lane, then the choice, so that no lane branches.
    for (size_t l = 0; l < L; l += 2) {
      const Double2 rl = Load2(r, l), xl = Load2(x, l), el = Load2(e, l);
      const Double2 magnitude = rl < 0.0 ? -rl : rl;
      const Double2 nearZero = k * (1.0 - rl / 2.0);
      const Double2 away = xl / (el - 1.0);
      Store2(A * (magnitude < 1e-6 ? nearZero : away), out, l);
    }
  } else if (a == 0) {
    for (size_t l = 0; l < L; ++l) out[l] = A * e[l];
  } else {
    for (size_t l = 0; l < L; ++l) out[l] = A * (x[l] / (e[l] - a));
  }
}

// A * InvExpA(x, k, a).
template <class Exp>
[[gnu::always_inline]] inline void InvExpALanes(double A, const Lane& x, double k, double a, Lane& out) {
  Lane r, e;
  for (size_t l = 0; l < L; ++l) r[l] = x[l] / k;
  Exp::Apply(r, e);
  for (size_t l = 0; l < L; ++l) out[l] = A * (1.0 / (e[l] - a));
}

// Exponential-Euler update of gate g from its rates alpha and beta
// (FromAlphaBeta, then Relax); inf receives the steady value.
template <class Exp>
[[gnu::always_inline]] inline void RelaxLanes(const Lane& alpha, const Lane& beta, double dt, Lane& g, Lane& inf) {
  Lane arg, e;
  for (size_t l = 0; l < L; ++l) {
    const double s = alpha[l] + beta[l];
    const double tau = 1.0 / s;
    inf[l] = alpha[l] / s;
    arg[l] = -1000.0 * dt / tau;
  }
  Exp::Apply(arg, e);
  for (size_t l = 0; l < L; ++l) g[l] += (1.0 - e[l]) * (inf[l] - g[l]);
}

// ---- The squid-axon neuron over the lanes ----------------------------------

// One neuron per lane: the fields of NeuronState that the step reads or the
// measurement uses.
struct CalmarLanes {
  Lane V{}, Vold{}, dVdt{}, d2Vdt2{}, PSC{};
  Lane mm{}, hh{}, nn{}, mmR{}, hhR{}, wAHP{};

  void Set(size_t l, const NeuronState& s) {
    V[l] = s.V;
    Vold[l] = s.Vold;
    dVdt[l] = s.dVdt;
    d2Vdt2[l] = s.d2Vdt2;
    PSC[l] = s.PSC;
    mm[l] = s.mm;
    hh[l] = s.hh;
    nn[l] = s.nn;
    mmR[l] = s.mmR;
    hhR[l] = s.hhR;
    wAHP[l] = s.wAHP;
  }
};

// Which slots of the family the neuron fills besides K, AHP and the leak.
struct CalmarSlots {
  bool Na = false;   // the full model; the threshold model has none
  bool NaR = false;  // resurgent Na of the "Zastek" form
};

// Gates of the resurgent Na (TCalmarNaR); returns its current.
template <class Exp>
[[gnu::always_inline]] inline void ZastekNaRLanes(const NeuronProperties& P, const Lane& x, double dt, CalmarLanes& s,
                                                  Lane& I) {
  Lane u, arg, am, bm, ah, bh, inf;
  for (size_t l = 0; l < L; ++l) u[l] = x[l] - P.Tr_NaR;
  for (size_t l = 0; l < L; ++l) arg[l] = P.a2NaR - u[l];
  RateLanes<Exp>(P.a1NaR, arg, P.a3NaR, P.a4NaR, am);
  for (size_t l = 0; l < L; ++l) arg[l] = P.b2NaR - u[l];
  RateLanes<Exp>(P.b1NaR, arg, P.b3NaR, P.b4NaR, bm);
  for (size_t l = 0; l < L; ++l) arg[l] = P.c2NaR - u[l];
  RateLanes<Exp>(P.c1NaR, arg, P.c3NaR, P.c4NaR, ah);
  for (size_t l = 0; l < L; ++l) arg[l] = P.d2NaR - u[l];
  InvExpALanes<Exp>(P.d1NaR, arg, P.d3NaR, P.d4NaR, bh);
  RelaxLanes<Exp>(am, bm, dt, s.mmR, inf);
  RelaxLanes<Exp>(ah, bh, dt, s.hhR, inf);
  const double open = Unblocked(P.IfBlockNaR);
  for (size_t l = 0; l < L; ++l)
    I[l] = s.mmR[l] * s.mmR[l] * s.mmR[l] * s.hhR[l] * open * P.gNaR * (s.V[l] - P.VNaR);
}

// Gates of the Na channel (TCalmarNa); returns its current.
template <class Exp>
[[gnu::always_inline]] inline void CalmarNaLanes(const NeuronProperties& P, const Lane& x, double dt, CalmarLanes& s,
                                                 Lane& I) {
  Lane u, um, arg, am, bm, ah, bh, mInf, hInf;
  for (size_t l = 0; l < L; ++l) {
    u[l] = x[l] - P.Vshift;
    um[l] = u[l] - P.NaThreshShift;
  }
  for (size_t l = 0; l < L; ++l) arg[l] = P.a2Na - um[l];
  RateLanes<Exp>(P.a1Na, arg, P.a3Na, P.a4Na, am);
  for (size_t l = 0; l < L; ++l) arg[l] = P.b2Na - um[l];
  RateLanes<Exp>(P.b1Na, arg, P.b3Na, P.b4Na, bm);
  for (size_t l = 0; l < L; ++l) arg[l] = P.c2Na - u[l];
  RateLanes<Exp>(P.c1Na, arg, P.c3Na, P.c4Na, ah);
  for (size_t l = 0; l < L; ++l) arg[l] = P.d2Na - u[l];
  InvExpALanes<Exp>(P.d1Na, arg, P.d3Na, P.d4Na, bh);
  RelaxLanes<Exp>(am, bm, dt, s.mm, mInf);
  RelaxLanes<Exp>(ah, bh, dt, s.hh, hInf);
  if (P.IfMinf == 1) s.mm = mInf;
  const double open = Unblocked(P.IfBlockNa);
  for (size_t l = 0; l < L; ++l)
    I[l] = s.mm[l] * s.mm[l] * s.mm[l] * s.hh[l] * open * P.gNa * (s.V[l] - P.VNa);
}

// The squid delayed rectifier (TCalmarK); returns its current.
template <class Exp>
[[gnu::always_inline]] inline void CalmarKLanes(const NeuronProperties& P, const Lane& x, double dt, CalmarLanes& s,
                                                Lane& I) {
  Lane u, arg, an, bn, inf;
  for (size_t l = 0; l < L; ++l) u[l] = x[l] - P.Vshift;
  for (size_t l = 0; l < L; ++l) arg[l] = P.a2K - u[l];
  RateLanes<Exp>(P.a1K, arg, P.a3K, 1, an);
  for (size_t l = 0; l < L; ++l) arg[l] = P.b2K - u[l];
  RateLanes<Exp>(P.b1K, arg, P.b3K, 0, bn);
  RelaxLanes<Exp>(an, bn, dt, s.nn, inf);
  const double open = Unblocked(P.IfBlockK);
  for (size_t l = 0; l < L; ++l) {
    const double n2 = s.nn[l] * s.nn[l];
    I[l] = n2 * n2 * open * P.gK * (s.V[l] - P.VK);
  }
}

// The AHP gate (TAHP, forward Euler); returns its current.
template <class Exp>
[[gnu::always_inline]] inline void AHPLanes(const NeuronProperties& P, const Lane& x, double dt, CalmarLanes& s,
                                            Lane& I) {
  Lane up, down, half, eUp, eDown, eHalf;
  for (size_t l = 0; l < L; ++l) {
    const double y = x[l] + 35;
    up[l] = y / 20;
    down[l] = -y / 20;
    half[l] = -y / 10;
  }
  Exp::Apply(up, eUp);
  Exp::Apply(down, eDown);
  Exp::Apply(half, eHalf);
  const double open = Unblocked(P.IfBlockAHP);
  for (size_t l = 0; l < L; ++l) {
    const double tau = 2000.0 / (3.3 * eUp[l] + eDown[l]);
    const double inf = 1.0 / (1.0 + eHalf[l]);
    s.wAHP[l] += (1000.0 * dt / tau) * (inf - s.wAHP[l]);
    I[l] = s.wAHP[l] * open * P.gAHP * (s.V[l] - P.VK);
  }
}

// One step of one compartment with the synaptic input (uu, ss) and nothing
// else (TCondBasedNrn's step of the family's slots: the currents in the
// neuron's order, the leak, the membrane's Euler step, the derivatives).
// The empty slots add their +0.0 as they do there.
template <class Exp>
[[gnu::always_inline]] inline void CalmarStepLanes(const NeuronProperties& P, CalmarSlots slots, double h,
                                                   const Lane& uu, const Lane& ss, CalmarLanes& s) {
  Lane x, dVdtOld, I, Ic;
  for (size_t l = 0; l < L; ++l) {
    s.Vold[l] = s.V[l];
    dVdtOld[l] = s.dVdt[l];
    x[l] = s.V[l] * 1000.0;
  }
  if (slots.NaR) {
    ZastekNaRLanes<Exp>(P, x, h, s, I);
  } else {
    I.fill(0.0);
  }
  if (slots.Na) {
    CalmarNaLanes<Exp>(P, x, h, s, Ic);
  } else {
    Ic.fill(0.0);
  }
  for (size_t l = 0; l < L; ++l) I[l] += Ic[l];
  CalmarKLanes<Exp>(P, x, h, s, Ic);
  for (size_t l = 0; l < L; ++l) {
    I[l] += Ic[l];
    I[l] += 0.0;  // KM
    I[l] += 0.0;  // KA
    I[l] += 0.0;  // KD
    I[l] += 0.0 + 0.0;  // CaH and CaT
    I[l] += 0.0;  // KCa
    I[l] += 0.0;  // H
  }
  AHPLanes<Exp>(P, x, h, s, Ic);
  const double passive = Unblocked(P.IfBlockPass);
  // Absent terms of the general step: soma input, quadratic term, injection.
  const double uSom = 0, sSom = 0, tt = 0, Iinj = 0;
  for (size_t l = 0; l < L; ++l) {
    I[l] += Ic[l];
    I[l] += 0.0;  // Bst
    I[l] += 0.0;  // NaP
    const double V = s.V[l];
    const double IL = (V - P.VL) * P.gL * passive;
    const double Isum = -I[l] - IL + Iinj;
    const double dV = V - P.Vrest;
    const double Iext = uu[l] + uSom - (ss[l] + sSom) * (V + 0.07) - tt * dV * dV;
    const double rate = (Isum + Iext) / P.Cm;
    s.V[l] = V + h * rate;
    s.dVdt[l] = (s.V[l] - s.Vold[l]) / h;
    s.d2Vdt2[l] = (s.dVdt[l] - dVdtOld[l]) / h;
    s.PSC[l] = (Iext + Isum) * P.Square * 1e9;
  }
}

// One step of every lane's neuron with the exponential `exp`. On x86-64
// compiled twice, for any x86-64 and for AVX2 (four lanes per register; chosen when
// the processor has it), both without fused multiply-add, so that each
// lane's operations and roundings are the one-point path's.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void StepLanes(LaneExp exp, const NeuronProperties& P, CalmarSlots slots, double h, const Lane& uu, const Lane& ss,
               CalmarLanes& s) {
  if (exp == LaneExp::Library) {
    CalmarStepLanes<LibraryExp>(P, slots, h, uu, ss, s);
  } else {
    CalmarStepLanes<VectorExp>(P, slots, h, uu, ss, s);
  }
}

}  // namespace

bool MapBatchCovers(const NeuronProperties& P) {
  return P.ThrModel != 1 && P.LIF_model != 1 && FamilyOf(P.HH_type) == Family::Calmar &&
         DispatchOf(P).order == Compartments::OnePoint && P.If_I_V_or_g != 1 && P.If_I_V_or_g != 3 &&
         P.NaR_type != "Cummins";
}

// The lanes and the per-point control of each.
struct MapBatchRunner::Lanes {
  // A and B as Init leaves them: every point starts there.
  NeuronProperties PA, PB;
  NeuronState restA, restB;
  CalmarSlots slotsA, slotsB;

  CalmarLanes a, b;
  Lane uu{}, ss{};
  // B's own spike detector.
  std::array<double, L> tSpikeB{}, VTB{}, ISIB{};
  std::array<int32_t, L> phaseB{};

  struct Point {
    bool active = false;
    size_t k = 0;
    MapInput in;
    ConductanceNoise g;
    NeuronRun run;
    NeuronState measured;  // A's fields that the measurement reads, and its detector's
    int32_t phase = kPhaseIdle;
  };
  std::array<Point, L> points;
};

MapBatchRunner::MapBatchRunner(const MapPreparation& p, LaneExp exp)
    : p_(p), exp_(exp), lanes_(std::make_unique<Lanes>()) {
  Lanes& z = *lanes_;
  NeuronRun clock = p.rest;
  double ISI = 0;
  const NeuronBinding bind{&clock.t, &clock.dt, &ISI, &p.inputs->thr, nullptr};
  std::unique_ptr<TNeuron> a = CreateNrn(p.model.NP, bind);
  std::unique_ptr<TNeuron> b = CreateNrn(p.thrP, bind);
  a->Init();
  b->Init();
  z.PA = a->P;
  z.PB = b->P;
  z.restA = a->S;
  z.restB = b->S;
  // A resurgent Na of conductance 0 adds a zero current whatever its gates,
  // and the map reads none of them: it is not stepped (as a run leaves
  // unread channels, TCondBasedNrn::LeaveUnread).
  z.slotsA = {true, p.model.NP.NaR_type == "Zastek" && z.PA.gNaR != 0};
  z.slotsB = {false, false};
  for (size_t l = 0; l < L; ++l) {
    z.a.Set(l, z.restA);
    z.b.Set(l, z.restB);
  }
}

MapBatchRunner::~MapBatchRunner() = default;

bool MapBatchRunner::Run(size_t first, size_t count, RunObserver& observer, USMapRow* rows) {
  Lanes& z = *lanes_;
  const USMapSettings& m = p_.m;
  const NeuronProperties& P = p_.model.NP;
  const double VK = P.VK;
  const double dt = p_.rest.dt;
  const int32_t N = p_.protocol.NSteps;
  const bool noisy = m.noise != MapNoise::None;
  const Family familyB = FamilyOf(z.PB.HH_type);

  size_t next = first;
  const size_t end = first + count;
  size_t active = 0;
  // Lane l takes the next point of the share, or rests when there is none.
  const auto start = [&](size_t l) {
    Lanes::Point& q = z.points[l];
    z.a.Set(l, z.restA);
    z.b.Set(l, z.restB);
    z.tSpikeB[l] = z.restB.tSpike;
    z.VTB[l] = z.restB.VT;
    z.phaseB[l] = z.restB.phase;
    z.uu[l] = z.ss[l] = 0;
    q.active = next < end;
    if (!q.active) return;
    ++active;
    q.k = next++;
    q.run = p_.rest;
    q.run.random.Seed(PointSeed(p_.seed, q.k));
    q.measured = z.restA;
    q.phase = kPhaseIdle;
    q.in = MapInputOf(m, VK, q.k);
    z.uu[l] = q.in.uu;
    z.ss[l] = q.in.ss;
    q.g = ConductanceNoiseAt(q.in.uu, q.in.ss, VK);
  };
  for (size_t l = 0; l < L; ++l) start(l);

  while (active > 0) {
    std::array<bool, L> template_{};
    bool anyTemplate = false;
    for (size_t l = 0; l < L; ++l) {
      Lanes::Point& q = z.points[l];
      if (!q.active) continue;
      ++q.run.iStep;
      q.run.t = q.run.iStep * q.run.dt;
      if (m.noise == MapNoise::Current) {
        const RunContext c(p_.model, p_.protocol, *p_.inputs, q.run);
        NoisyCurrent(c, z.uu[l], q.in.uu, q.in.uu);  // amplitude NoiseToSignal times the mean
      } else if (m.noise == MapNoise::Conductances) {
        NoisyConductances(p_.noise, q.run.random, q.g);
        const UsPair us = ToCurrents(q.g.gE, q.g.gI, 0, 0, VK);
        z.uu[l] = us.u;
        z.ss[l] = us.s;
      }
      // B holds its stereotyped spike for dT_AP after registering one.
      template_[l] = !(q.run.t - z.tSpikeB[l] > z.PB.dT_AP);
      anyTemplate = anyTemplate || template_[l];
    }

    StepLanes(exp_, z.PA, z.slotsA, dt, z.uu, z.ss, z.a);
    if (anyTemplate) {
      const CalmarLanes held = z.b;
      StepLanes(exp_, z.PB, z.slotsB, dt, z.uu, z.ss, z.b);
      for (size_t l = 0; l < L; ++l) {
        if (!template_[l] || !z.points[l].active) continue;
        // The spike template of the threshold neuron, in place of the step.
        const double since = z.points[l].run.t - z.tSpikeB[l];
        z.b.V[l] = z.PB.Vreset;
        z.b.Vold[l] = held.Vold[l];
        z.b.dVdt[l] = 0;
        z.b.d2Vdt2[l] = 0;
        z.b.PSC[l] = held.PSC[l];
        z.b.nn[l] = z.PB.n_AP;
        z.b.wAHP[l] = held.wAHP[l];
        const double q = since / dt;
        if (q > 0.5 && q < 1.5) z.b.wAHP[l] += (1 - z.b.wAHP[l]) * 0.0177;
      }
    } else {
      StepLanes(exp_, z.PB, z.slotsB, dt, z.uu, z.ss, z.b);
    }

    for (size_t l = 0; l < L; ++l) {
      Lanes::Point& q = z.points[l];
      if (!q.active) continue;
      const double t = q.run.t;
      // B's threshold and its detector.
      z.VTB[l] = ThreshOfState(p_.inputs->thr, familyB, z.PB, z.b.dVdt[l], t - z.tSpikeB[l]);
      ThrDetect(t, z.ISIB[l], z.PB, z.tSpikeB[l], z.phaseB[l], z.b.V[l], z.PB.Vrest + z.VTB[l], z.b.d2Vdt2[l]);

      NeuronState& S = q.measured;
      S.V = z.a.V[l];
      S.Vold = z.a.Vold[l];
      S.dVdt = z.a.dVdt[l];
      S.d2Vdt2 = z.a.d2Vdt2[l];
      S.PSC = z.a.PSC[l];
      q.run.proc.ThrState.V = z.b.V[l];
      MeasureSpikes(P, q.run, S, q.phase);
      const bool ends = MapPointBreaks(q.run.meas, q.phase, S.V, t, noisy) ||
                        !MapPointContinues(q.run.meas, q.phase, q.run.iStep, N, m.maxSpikes);
      if (!ends) continue;
      rows[q.k - first] = MapRowOf(q.in, q.run.meas, q.run.iStep);
      --active;
      start(l);
    }
    if (active > 0 && !observer.Poll()) return false;
  }
  return true;
}

}  // namespace hhlab
