// A family's step sums the currents and conductances of the slots it fills
// only. The slots it leaves empty add exactly +0.0 to the currents, and
// 0 * g to the conductance sum, which is not +0.0 for a negative, -0.0, NaN
// or infinite g: the sum over all thirteen slots, in the engine's order,
// must come out bit for bit whatever the empty slots' conductances, and a
// step without synaptic input must equal the step given +0.0 inputs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

struct SlotConductance {
  int slot;
  double NeuronProperties::*g;
};
const SlotConductance kConductances[] = {
    {kSlotNa, &NeuronProperties::gNa},   {kSlotK, &NeuronProperties::gK},       {kSlotKA, &NeuronProperties::gKA},
    {kSlotKM, &NeuronProperties::gKM},   {kSlotKD, &NeuronProperties::gKD},     {kSlotH, &NeuronProperties::gH},
    {kSlotNaR, &NeuronProperties::gNaR}, {kSlotAHP, &NeuronProperties::gAHP},   {kSlotCaH, &NeuronProperties::gCaH},
    {kSlotCaT, &NeuronProperties::gCaT}, {kSlotKCa, &NeuronProperties::gKCa},   {kSlotNaP, &NeuronProperties::gNaP},
    {kSlotBst, &NeuronProperties::gBst},
};

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool SameOrNaN(double a, double b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

// The sum of the active conductances over every slot but H, in the order of
// the membrane step, each through the channel interface (an empty slot's
// fraction is 0).
double FullGSum(const TCondBasedNrn& n) {
  const NeuronState& s = n.S;
  const NeuronProperties& P = n.P;
  return n.Channel(kSlotNa).Fraction(s.mm, s.hh, s.ii) * P.gNa + n.Channel(kSlotK).Fraction(s.nn, s.yK, 0) * P.gK +
         n.Channel(kSlotKA).Fraction(s.nA, s.lA, 0) * P.gKA + n.Channel(kSlotKM).Fraction(s.nM, 0, 0) * P.gKM +
         n.Channel(kSlotKD).Fraction(s.xD, s.yD, 0) * P.gKD + n.Channel(kSlotNaR).Fraction(s.mmR, s.hhR, 0) * P.gNaR +
         n.Channel(kSlotAHP).Fraction(s.wAHP, 0, 0) * P.gAHP +
         n.Channel(kSlotCaH).Fraction(s.mCaH, s.hCaH, s.kCaH) * P.gCaH +
         n.Channel(kSlotCaT).Fraction(s.mCaT, s.hCaT, 0) * P.gCaT + n.Channel(kSlotKCa).Fraction(s.nKCa, 0, 0) * P.gKCa +
         n.Channel(kSlotNaP).Fraction(s.mNaP, 0, 0) * P.gNaP + n.Channel(kSlotBst).Fraction(s.mBst, 0, 0) * P.gBst;
}

// Isum of the last step from the currents of all thirteen slots (an empty
// slot's is +0.0) summed in the order of the membrane step, the leak at the
// step's starting potential and the injected current.
double FullIsum(const TCondBasedNrn& n, double Iinj) {
  const auto I = [&n](int slot) { return n.LastCurrent(slot); };
  double sum = I(kSlotNaR);
  sum += I(kSlotNa);
  sum += I(kSlotK);
  sum += I(kSlotKM);
  sum += I(kSlotKA);
  sum += I(kSlotKD);
  sum += I(kSlotCaH) + I(kSlotCaT);
  sum += I(kSlotKCa);
  sum += I(kSlotH);
  sum += I(kSlotAHP);
  sum += I(kSlotBst);
  sum += I(kSlotNaP);
  const double IL = (n.S.Vold - n.P.VL) * n.P.gL * (1.0 - n.P.IfBlockPass);
  return -sum - IL + Iinj;
}

TEST(EmptySlots, SumsAreTheFullSumsWhateverTheEmptySlotsConductances) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double emptyG;     // given to every slot the family leaves empty
    bool everyG;       // given to every slot, filled ones too
  };
  const Case cases[] = {
      {"preset", 0.0, false},  {"negative", -2.5, false}, {"negative zero", -0.0, false},
      {"NaN", kNaN, false},    {"infinite", kInf, false}, {"every g -0.0", -0.0, true},
  };
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"}) {
    for (const char* order : {"1-point", "2-points"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(family) + " " + order + ", " + c.name);
        auto s = test::PresetSession(family, order);
        auto nrn = CreateNrn(s->NP, *s);
        auto twin = CreateNrn(s->NP, *s);
        auto* channels = dynamic_cast<TCondBasedNrn*>(nrn.get());
        ASSERT_NE(channels, nullptr);
        NeuronProperties P = s->NP;
        for (const SlotConductance& k : kConductances)
          if (c.everyG || dynamic_cast<const TNullChannel*>(&channels->Channel(k.slot))) P.*k.g = c.emptyG;
        nrn->SetProperties(P);
        twin->SetProperties(P);
        nrn->Init();
        twin->Init();
        const double Iinj = 0.02;  // mA/cm^2: the spiking families fire
        for (int i = 1; i <= 300; ++i) {
          s->run.t = i * s->run.dt;
          nrn->StepInjected(Iinj, 0);
          twin->Step(0, 0, 0, 0, 0, Iinj, 0);
          ASSERT_TRUE(SameOrNaN(nrn->S.gSum, FullGSum(*channels)))
              << "step " << i << ": " << nrn->S.gSum << " vs " << FullGSum(*channels);
          ASSERT_TRUE(SameOrNaN(nrn->S.Isum, FullIsum(*channels, Iinj))) << "step " << i;
          ASSERT_TRUE(SameOrNaN(nrn->S.V, twin->S.V)) << "step " << i;
          ASSERT_TRUE(SameOrNaN(nrn->S.PSC, twin->S.PSC)) << "step " << i;
          ASSERT_TRUE(SameOrNaN(nrn->S.Isum, twin->S.Isum)) << "step " << i;
          ASSERT_TRUE(SameOrNaN(nrn->S.VatE, twin->S.VatE)) << "step " << i;
          for (int k = 0; k < kSlotCount; ++k)
            ASSERT_TRUE(SameOrNaN(channels->LastCurrent(k), dynamic_cast<TCondBasedNrn&>(*twin).LastCurrent(k)))
                << "slot " << k << ", step " << i;
        }
      }
    }
  }
}

// Neurons that step side by side, one without inputs, one given +0.0 inputs.
struct Twins {
  Twins(Session& s, double gL) {
    a = CreateNrn(s.NP, s);
    b = CreateNrn(s.NP, s);
    a->Init();
    NeuronProperties P = a->P;
    P.gL = gL;
    a->SetProperties(P);
    b->SetProperties(P);
    b->S = a->S;
  }
  std::unique_ptr<TNeuron> a, b;
};

// With every current +0.0 or -0.0 a zero sum is -0.0 only when every term
// is: the signs of Isum, PSC and dVdt follow the leak and the injected
// current as the full sums make them.
TEST(EmptySlots, ZeroCurrentsKeepTheirSign) {
  for (const double gL : {0.0, -0.0})
    for (const double I : {0.0, -0.0}) {
      SCOPED_TRACE("gL " + std::to_string(gL) + (std::signbit(gL) ? " (-0)" : "") + ", Iinj" +
                   (std::signbit(I) ? " -0" : " +0"));
      auto s = test::PresetSession("Passive");
      Twins n(*s, gL);
      for (int i = 1; i <= 3; ++i) {
        s->run.t = i * s->run.dt;
        n.a->StepInjected(I, 0);
        n.b->Step(0, 0, 0, 0, 0, I, 0);
        const auto& a = dynamic_cast<const TCondBasedNrn&>(*n.a);
        EXPECT_TRUE(SameBits(a.S.Isum, FullIsum(a, I))) << a.S.Isum << " vs " << FullIsum(a, I);
        EXPECT_TRUE(SameBits(n.a->S.Isum, n.b->S.Isum)) << n.a->S.Isum << " vs " << n.b->S.Isum;
        EXPECT_TRUE(SameBits(n.a->S.PSC, n.b->S.PSC)) << n.a->S.PSC << " vs " << n.b->S.PSC;
        EXPECT_TRUE(SameBits(n.a->S.dVdt, n.b->S.dVdt));
        EXPECT_TRUE(SameBits(n.a->S.gSum, FullGSum(dynamic_cast<TCondBasedNrn&>(*n.a))));
      }
    }
}

// A membrane potential that is no longer finite makes the input terms NaN
// (0 times an infinity): the step without inputs gives the same NaN or
// infinity in every derived value.
TEST(EmptySlots, ANonFinitePotentialStaysNonFiniteAlike) {
  const double kInf = std::numeric_limits<double>::infinity();
  for (const char* family : {"Passive", "Calmar"})
    for (const double V : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
      SCOPED_TRACE(std::string(family) + ", V " + std::to_string(V));
      auto s = test::PresetSession(family);
      Twins n(*s, s->NP.gL);
      n.a->S.V = n.b->S.V = V;
      s->run.t = s->run.dt;
      n.a->StepInjected(0.01, 0);
      n.b->Step(0, 0, 0, 0, 0, 0.01, 0);
      EXPECT_TRUE(SameOrNaN(n.a->S.PSC, n.b->S.PSC)) << n.a->S.PSC << " vs " << n.b->S.PSC;
      EXPECT_TRUE(SameOrNaN(n.a->S.dVdt, n.b->S.dVdt)) << n.a->S.dVdt << " vs " << n.b->S.dVdt;
      EXPECT_TRUE(SameOrNaN(n.a->S.V, n.b->S.V)) << n.a->S.V << " vs " << n.b->S.V;
    }
}

// A family without Ca channels forms the influx of its Ca current (+0.0) once
// per record: Ca follows the shell equation as with the current of each step,
// for any shell and Faraday constant the record gives, zeros and infinities
// included.
TEST(EmptySlots, CaWithoutCaChannelsFollowsTheShellEquation) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Shell {
    double dCa, Faraday;
  };
  for (const char* family : {"Calmar", "Passive", "Cummins"})
    for (const Shell& shell : {Shell{1e-4, 96485}, Shell{-0.0, 96485}, Shell{0.0, 96485}, Shell{kInf, 96485},
                               Shell{1e-4, -96485}, Shell{1e-4, 0.0}}) {
      SCOPED_TRACE(std::string(family) + ", dCa " + std::to_string(shell.dCa) + ", F " +
                   std::to_string(shell.Faraday));
      auto s = test::PresetSession(family);
      auto nrn = CreateNrn(s->NP, *s);
      nrn->Init();
      NeuronProperties P = nrn->P;
      P.dCa = shell.dCa;
      P.Faraday = shell.Faraday;
      nrn->SetProperties(P);
      const auto& n = dynamic_cast<const TCondBasedNrn&>(*nrn);
      for (int i = 1; i <= 5; ++i) {
        const double Ca = nrn->S.Ca;
        s->run.t = i * s->run.dt;
        nrn->StepInjected(0.01, 0);
        const double ICa = n.LastCurrent(kSlotCaT) + n.LastCurrent(kSlotCaH);
        const double expected = Ca + s->run.dt * (-ICa / 2.0 / P.Faraday / P.dCa * 1e6 - (Ca - P.Ca_rest) / P.tau_Ca);
        EXPECT_TRUE(SameOrNaN(nrn->S.Ca, expected)) << "step " << i << ": " << nrn->S.Ca << " vs " << expected;
      }
    }
}

}  // namespace
}  // namespace hhlab
