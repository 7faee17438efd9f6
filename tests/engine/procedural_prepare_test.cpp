// Run preparation of the procedural engine: what it refuses (before touching
// the session), what it clears and where it leaves the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/error.h"
#include "engine/procedural/prepare_run.h"
#include "support/procedural_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;
using test::RunProcedural;

// A session in the middle of some earlier run: registers and state nonzero.
std::unique_ptr<Session> Busy(const std::string& family) {
  // Runs 500 steps under 0.02 mA/cm^2 so V and the gates leave rest, then writes nonzero values
  // into registers and measurements that preparation is expected to clear, so any it leaves stand
  // out.
  auto s = PresetSession(family);
  PrepareRun(*s);
  s->run.uu = 0.02;
  RunProcedural(*s, 500);
  s->run.du_Reset = 0.01;
  s->run.FC_accum = 3;
  s->meas.Freq = 40;
  s->meas.ISI = 0.02;
  s->meas.VspikeAv = 0.01;
  s->meas.VminAv = -0.07;
  s->NV.phase = kPhaseSpike;
  s->NV.Iden_old = 0.5;
  return s;
}

// Compares the record, the state, the clock, the step count, the frequency, the dispatch and the
// threshold snapshot; other fields may differ without failing.
void ExpectUntouched(const Session& a, const Session& b) {
  EXPECT_EQ(a.NP, b.NP);
  EXPECT_EQ(a.NV, b.NV);
  EXPECT_EQ(a.run.t, b.run.t);
  EXPECT_EQ(a.run.iStep, b.run.iStep);
  EXPECT_EQ(a.meas.Freq, b.meas.Freq);
  EXPECT_EQ(a.dispatch, b.dispatch);
  EXPECT_EQ(a.proc.ThrState, b.proc.ThrState);
}

TEST(ProceduralPrepareRun, RefusesWhatCannotRunBeforeChangingAnything) {
  struct Case {
    const char* what;
    void (*spoil)(NeuronProperties&);
  };
  // Each case spoils one field of an otherwise valid Calmar record; the lowercase "calmar" shows
  // the family name is matched with case.
  const Case cases[] = {
      {"unknown family", [](NeuronProperties& P) { P.HH_type = "calmar"; }},
      {"2-points with ro = 0",
       [](NeuronProperties& P) {
         P.HH_order = "2-points";
         P.ro = 0;
       }},
      {"zero Na slope", [](NeuronProperties& P) { P.c3Na = 0; }},
      {"zero slow Na slope", [](NeuronProperties& P) { P.d3NaR = 0; }},
  };
  for (const Case& c : cases) {
    auto s = Busy("Calmar");
    c.spoil(s->NP);
    // The copy is taken after the spoiling, so the comparison asks that preparation change nothing
    // at all, not that it undo the spoil.
    const Session before = *s;
    try {
      PrepareRun(*s);
      // Reached only if PrepareRun returns normally; any exception other than Error ends the test.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input) << c.what;
    }
    ExpectUntouched(*s, before);
  }
}

TEST(ProceduralPrepareRun, UnreadableThresholdFileIsRefusedBeforeChangingAnything) {
  const auto dir = std::filesystem::temp_directory_path() / "hhlab_prepare_unreadable";
  // Clears leftovers first so an earlier run's directory cannot change the outcome.
  std::filesystem::remove_all(dir);
  // A directory under the threshold file's name exists but cannot be read as a file.
  std::filesystem::create_directories(dir / "set_VTh(dVdt)_Lyle.dat");
  auto s = Busy("Calmar");
  s->workDir = dir.string();
  const Session before = *s;
  EXPECT_THROW(PrepareRun(*s), Error);
  ExpectUntouched(*s, before);
  std::filesystem::remove_all(dir);
}

TEST(ProceduralPrepareRun, IntegrateAndFireRunsWhateverTheFamilyName) {
  auto s = PresetSession("Passive");
  // "none" names no family; with LIF_model set, preparation must still succeed and leave V at
  // Vrest.
  s->NP.HH_type = "none";
  s->NP.LIF_model = 1;
  EXPECT_NO_THROW(PrepareRun(*s));
  EXPECT_EQ(s->NV.V, s->NP.Vrest);
}

TEST(ProceduralPrepareRun, ClearsTheRunAndPutsTheStateAtRest) {
  auto s = Busy("Calmar");
  PrepareRun(*s);
  const NeuronState& S = s->NV;
  const double Vrest = s->NP.Vrest;
  EXPECT_EQ(S.V, Vrest);
  EXPECT_EQ(S.VatE, Vrest);
  EXPECT_EQ(S.Vold, Vrest);
  EXPECT_EQ(S.dVdt, 0);
  EXPECT_EQ(S.d2Vdt2, 0);
  EXPECT_EQ(S.Iden_old, 0);
  EXPECT_EQ(S.Iden, 0);
  EXPECT_EQ(S.VT, 100);
  EXPECT_EQ(S.tSpike, -888);
  EXPECT_EQ(S.phase, kPhaseIdle);
  EXPECT_EQ(s->run.t, 0);
  EXPECT_EQ(s->run.iStep, 0);
  EXPECT_EQ(s->run.du_Reset, 0);
  EXPECT_EQ(s->run.FC_accum, 0);
  EXPECT_EQ(s->meas.Freq, 0);
  EXPECT_EQ(s->meas.ISI, 0);
  EXPECT_EQ(s->meas.VspikeAv, 0);
  EXPECT_EQ(s->meas.VminAv, 0);
  const ThrStateRec& T = s->proc.ThrState;
  // The threshold snapshot must hold exactly the resting values of the state fields it records.
  EXPECT_EQ(T, (ThrStateRec{S.V, S.VatE, S.nn, S.yK, S.nA, S.lA, S.xD, S.yD, S.mH, S.wAHP, S.nM}));
  // A second preparation gives the same state: nothing is inherited from the
  // run before except the last step's currents, which preparation leaves.
  NeuronState first = S;
  s->run.uu = 0.02;
  RunProcedural(*s, 700);
  PrepareRun(*s);
  // These four currents come from the last step of the run before and are kept by preparation, so
  // they are copied in to leave them out of the comparison.
  first.Isum = S.Isum, first.PSC = S.PSC, first.Isom = S.Isom, first.Isom_old = S.Isom_old;
  EXPECT_EQ(s->NV, first);
}

TEST(ProceduralPrepareRun, GatesOfEveryCurrentStartAtRestWhateverRanBefore) {
  // A Cummins run leaves its KD and H gates elsewhere; a Calmar run with KD and
  // H switched on must start from its own resting values all the same.
  auto fresh = PresetSession("Calmar");
  fresh->NP.gKD = 0.5;
  fresh->NP.gH = 0.05;
  PrepareRun(*fresh);

  auto s = Busy("Cummins");
  // Moves the KD and H gates far from any resting value before the record is replaced.
  s->NV.xD = 0.9, s->NV.yD = 0.1, s->NV.mH = 0.7;
  NeuronProperties calmar = fresh->NP;
  s->NP = PresetSession("Calmar")->NP;
  s->NP.gKD = 0.5;
  s->NP.gH = 0.05;
  PrepareRun(*s);
  EXPECT_EQ(s->NV.xD, fresh->NV.xD);
  EXPECT_EQ(s->NV.yD, fresh->NV.yD);
  EXPECT_EQ(s->NV.mH, fresh->NV.mH);
  // Equal Vrest shows the resting solve reaches the same potential whatever state it started from.
  EXPECT_EQ(s->NP.Vrest, calmar.Vrest);
}

TEST(ProceduralPrepareRun, TwoPointsRunRepeatsAfterAnotherRun) {
  // Drives 300 steps at 0.003 mA/cm^2 and returns the soma and dendrite voltages.
  auto trace = [](Session& s) {
    s.run.uu = 0.003;
    RunProcedural(s, 300);
    return std::pair{s.NV.V, s.NV.VatE};
  };
  auto fresh = test::PreparedSession("Calmar", "2-points");
  const auto expected = trace(*fresh);
  auto s = test::PreparedSession("Calmar", "2-points");
  // A larger current first moves both compartments away from rest.
  s->run.uu = 0.05;
  RunProcedural(*s, 300);
  PrepareRun(*s);
  // Exact equality requires preparation to reset every part of the two-compartment state that the
  // step reads.
  EXPECT_EQ(trace(*s), expected);
}

TEST(ProceduralPrepareRun, ThresholdModelBlocksNaInTheRecord) {
  auto s = PresetSession("Calmar");
  // With the threshold model on, preparation writes the Na block into the record itself.
  s->NP.ThrModel = 1;
  PrepareRun(*s);
  EXPECT_EQ(s->NP.IfBlockNa, 1);
}

}  // namespace
}  // namespace hhlab
