// Channels of conductance 0 that nothing reads are left unadvanced by a run
// that asks for it (the command line's runs): V, the spikes and every value
// that is read stay bit for bit those of a run that advances every gate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/recordables.h"
#include "core/session_run.h"
#include "runs/trial.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

// The family's preset with Na, K and leak only: every other channel the
// family fills is silent (conductance 0). Current step of 30 uA/cm^2 from
// 5 ms, 40 ms long: a few spikes in every spiking family.
struct SilentChannels {
  explicit SilentChannels(const std::string& family) : s(test::PresetSession(family)) {
    NeuronProperties& P = s->NP;
    P.gNaR = P.gKA = P.gKM = P.gKD = P.gH = P.gAHP = P.gCaH = P.gCaT = P.gKCa = P.gNaP = P.gBst = 0;
    s->run.Iind = 0.03 * P.Square * 1e9;
    s->run.t_IindShift = 0.005;
    s->run.t_Iind = 1;
    s->SetTEnd(0.04);
    m = ModelOf(*s);
    p = ProtocolOf(*s);
    PrepareTrial(m, p, s->inputs(), start);
  }
  TrialResult Run(bool onlyWhatIsRead, std::vector<int> traces, NeuronRun* end = nullptr) {
    NeuronRun run = start;
    TrialRequest req;
    req.onlyWhatIsRead = onlyWhatIsRead;
    req.traces = std::move(traces);
    TrialResult res = RunTrial(m, p, s->inputs(), run, req, NullObserver());
    if (end) *end = run;
    return res;
  }
  std::unique_ptr<Session> s;
  Model m;
  Protocol p;
  NeuronRun start;
};

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

const char* const kSpikingFamilies[] = {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle"};

TEST(UnreadChannels, EveryRecordableReadsTheSameBitsAsWhenEveryGateIsAdvanced) {
  const int V = RecordableIndex("V");
  for (const char* family : kSpikingFamilies) {
    SilentChannels c(family);
    const TrialResult full = c.Run(false, {V});
    EXPECT_GT(full.meas.nSpikes, 0) << family;
    for (int r = 0; r < static_cast<int>(Recordables().size()); ++r) {
      SCOPED_TRACE(std::string(family) + " " + std::string(Recordables()[r].name));
      const TrialResult a = c.Run(false, {V, r}), b = c.Run(true, {V, r});
      EXPECT_TRUE(SameBits(a.traces[0], b.traces[0]));
      EXPECT_TRUE(SameBits(a.traces[1], b.traces[1]));
      EXPECT_EQ(a.meas.nSpikes, b.meas.nSpikes);
      EXPECT_EQ(a.meas.Freq, b.meas.Freq);
      EXPECT_EQ(a.meas.Vpeak, b.meas.Vpeak);
      EXPECT_EQ(a.RmsDev, b.RmsDev);
    }
  }
}

TEST(UnreadChannels, ASilentUnreadChannelKeepsItsRestingGatesAndAReadOneIsAdvanced) {
  // The squid-axon preset fills the slow Na (mmR, hhR) and AHP (wAHP) slots.
  SilentChannels c("Calmar");
  NeuronRun full, skipped, read;
  c.Run(false, {RecordableIndex("V")}, &full);
  c.Run(true, {RecordableIndex("V")}, &skipped);
  c.Run(true, {RecordableIndex("wAHP")}, &read);
  EXPECT_NE(full.NV.mmR, c.start.NV.mmR);
  EXPECT_EQ(skipped.NV.mmR, c.start.NV.mmR);
  EXPECT_EQ(skipped.NV.wAHP, c.start.NV.wAHP);
  EXPECT_EQ(read.NV.wAHP, full.NV.wAHP);
  EXPECT_EQ(read.NV.mmR, c.start.NV.mmR);
  EXPECT_EQ(skipped.NV.V, full.NV.V);
}

}  // namespace
}  // namespace hhlab
