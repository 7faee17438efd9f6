// The hand-written fused loops the step benchmarks measure the engine against
// must integrate the same equations: from the same resting state they give
// the object engine's V and conductance step for step, through spikes, and
// the squid axon's Na-K-leak run counts the spikes the run driver counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/session_run.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/factory.h"
#include "fused_calmar.h"
#include "fused_families.h"
#include "runs/trial.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::ChannelOf;
using test::PresetSession;
using test::RestingNeuron;

// A fused loop seeded with the engine neuron's record and resting state,
// stepped with the injected current; returns its V and gSum.
struct FusedRun {
  std::function<void(double)> step;
  std::function<std::pair<double, double>()> state;
};

template <class Fused, Compartments order>
FusedRun Seed(Fused& f) {
  return {[&f](double Iinj) { f.template Step<order>(Iinj); },
          [&f] { return std::pair{f.S.V, f.S.gSum}; }};
}

template <Compartments order>
FusedRun SeedFused(const std::string& family, TNeuron& nrn, double dt, std::shared_ptr<void>& keep) {
  const auto make = [&]<class Fused>(Fused init) {
    auto f = std::make_shared<Fused>(std::move(init));
    keep = f;
    return Seed<Fused, order>(*f);
  };
  if (family == "Calmar") return make(bench::FusedCalmar{nrn.P, nrn.S, dt});
  if (family == "Destexhe") return make(bench::FusedDestexhe{nrn.P, nrn.S, dt});
  if (family == "Migliore") return make(bench::FusedMigliore{nrn.P, nrn.S, dt});
  if (family == "Cummins") return make(bench::FusedCummins{nrn.P, nrn.S, dt});
  if (family == "Chow") return make(bench::FusedChow{nrn.P, nrn.S, dt});
  if (family == "Passive") return make(bench::FusedPassive{nrn.P, nrn.S, dt});
  const auto& na = static_cast<const TLyleNa&>(ChannelOf(nrn, kSlotNa));
  return make(bench::FusedLyle{nrn.P, nrn.S, dt, na.Occupancy()});
}

struct FamilyDrive {
  const char* family;
  double Iinj;  // mA/cm^2, inside the family's range of repetitive firing
};

TEST(FusedLoops, FollowTheObjectEngineStepForStep) {
  const FamilyDrive cases[] = {{"Calmar", 0.02},  {"Destexhe", 0.005}, {"Migliore", 0.002}, {"Cummins", 0.01},
                               {"Chow", 0.005},   {"Lyle", 0.002},     {"Passive", 0.002}};
  constexpr int kSteps = 600;  // 30 ms: the first spike of every spiking family
  for (const char* order : {"1-point", "2-points"}) {
    for (const FamilyDrive& c : cases) {
      SCOPED_TRACE(std::string(c.family) + " " + order);
      auto s = PresetSession(c.family, order);
      auto nrn = RestingNeuron(*s);
      std::shared_ptr<void> keep;
      const FusedRun f = std::string(order) == "1-point"
                             ? SeedFused<Compartments::OnePoint>(c.family, *nrn, s->run.dt, keep)
                             : SeedFused<Compartments::TwoPoints>(c.family, *nrn, s->run.dt, keep);
      double Vmax = nrn->S.V;
      for (int i = 1; i <= kSteps; ++i) {
        s->run.t = i * s->run.dt;
        nrn->Step(0, 0, 0, 0, 0, c.Iinj, 0);
        f.step(c.Iinj);
        const auto [V, gSum] = f.state();
        ASSERT_EQ(V, nrn->S.V) << "step " << i;
        ASSERT_EQ(gSum, nrn->S.gSum) << "step " << i;
        Vmax = std::max(Vmax, V);
      }
      // The comparison covers a spike wherever the family fires.
      if (std::string(c.family) != "Passive") {
        EXPECT_GT(Vmax, 0.0);
      }
    }
  }
}

TEST(FusedLoops, SquidAxonNaKLeakRunCountsTheDriversSpikes) {
  auto s = PresetSession("Calmar");
  ASSERT_EQ(s->NP.gNaR, 0);
  ASSERT_EQ(s->NP.gAHP, 0);
  s->NP.If_I_V_or_g = 2;
  s->run.Iind = 600;  // pA on 2.73e-5 cm^2
  s->run.t_IindShift = 0;
  s->run.t_Iind = 1;
  s->SetTEnd(0.2);
  const Model m = ModelOf(*s);
  const Protocol p = ProtocolOf(*s);
  NeuronRun run = RunOf(*s);
  const TrialResult engine = RunTrial(m, p, std::as_const(*s).inputs(), run, TrialRequest{}, NullObserver());

  bench::FusedCalmarNaK f{s->NP, {}, s->run.dt};
  const int spikes = f.Run(p.NSteps, s->run.Iind / (s->NP.Square * 1e9), run.meas.SpikeLevel);
  EXPECT_GT(spikes, 10);
  EXPECT_EQ(spikes, engine.meas.nSpikes);
  EXPECT_EQ(f.S.V, run.NV.V);
}

}  // namespace
}  // namespace hhlab
