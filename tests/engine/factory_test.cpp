// The factory: which class fills which slot for every family, the threshold
// neuron's own table, and the precedence ThrModel > LIF_model > HH_type.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <typeindex>

#include "core/error.h"
#include "engine/object/channel_ahp.h"
#include "engine/object/channels_calmar.h"
#include "engine/object/channels_chow.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/channels_destexhe.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/channels_migliore.h"
#include "engine/object/factory.h"
#include "engine/object/lif_neuron.h"
#include "engine/object/model_neurons.h"
#include "engine/object/thresh_neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::ChannelOf;
using test::PresetSession;

using SlotTypes = std::map<int, std::type_index>;  // slots not named hold a TNullChannel

// Gives the runtime type tag of a class, so the tables below can name expected classes briefly and
// compare them with `typeid` of live objects.
template <class C>
std::type_index T() {
  return std::type_index(typeid(C));
}

// Walks every slot index from 0 to kSlotCount - 1, not just the listed ones. A slot missing from
// the map must hold a TNullChannel, so an extra channel in a slot the table leaves out fails as
// surely as a wrong one.
void ExpectSlots(TNeuron& nrn, const SlotTypes& expected) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto it = expected.find(slot);
    const std::type_index want = it == expected.end() ? T<TNullChannel>() : it->second;
    TChannel& c = ChannelOf(nrn, slot);
    // `typeid` on a reference to the polymorphic TChannel gives the object's dynamic class. The
    // match is exact, so a subclass of the expected class counts as a mismatch.
    EXPECT_EQ(std::type_index(typeid(c)), want) << "slot " << slot;
  }
}

// One table row: the preset family name, the exact dynamic class of the neuron that CreateNrn
// builds, and the classes of its filled slots.
struct FamilySlots {
  const char* family;
  std::type_index neuron;
  SlotTypes slots;  // with NaR_type "Zastek"
};

// Each family's preset, built with the default order and NaR type, must give its own neuron class
// and slot layout. Several families reuse other families' classes, for example TCalmarNa in
// Destexhe and TAHP in four families. Passive's empty map requires a null channel in every slot.
TEST(Factory, FamiliesFillTheirSlots) {
  const FamilySlots cases[] = {
      {"Calmar", T<TCalmarNrn>(),
       {{kSlotNa, T<TCalmarNa>()}, {kSlotK, T<TCalmarK>()}, {kSlotNaR, T<TCalmarNaR>()},
        {kSlotAHP, T<TAHP>()}}},
      {"Destexhe", T<TDestNrn>(),
       {{kSlotNa, T<TCalmarNa>()}, {kSlotK, T<TDestexheK>()}, {kSlotKM, T<TDestexheKM>()},
        {kSlotNaR, T<TCalmarNaR>()}, {kSlotAHP, T<TAHP>()}, {kSlotCaT, T<TDestexheCaT>()},
        {kSlotKCa, T<TKepecsKCa>()}}},
      {"Migliore", T<TMigliNrn>(),
       {{kSlotNa, T<TMigliNa>()}, {kSlotK, T<TMigliK>()}, {kSlotNaR, T<TCalmarNaR>()}}},
      {"Chow", T<TChowNrn>(), {{kSlotNa, T<TChowNa>()}, {kSlotK, T<TChowK>()}}},
      {"Lyle", T<TLyleNrn>(),
       {{kSlotNa, T<TLyleNa>()}, {kSlotK, T<TLyleK>()}, {kSlotKA, T<TLyleKA>()}, {kSlotKM, T<TLyleKM>()},
        {kSlotKD, T<TLyleKD>()}, {kSlotH, T<TLyleH>()}, {kSlotNaR, T<TLyleNaR>()}, {kSlotAHP, T<TAHP>()}}},
      {"Cummins", T<TCumNrn>(),
       {{kSlotNa, T<TCumNa>()}, {kSlotK, T<TCumK>()}, {kSlotKA, T<TCumKA>()}, {kSlotKD, T<TCumKD>()},
        {kSlotNaR, T<TCalmarNaR>()}, {kSlotAHP, T<TAHP>()}, {kSlotCaH, T<TCumCaH>()},
        {kSlotCaT, T<TCumCaT>()}}},
      {"Passive", T<TPassiveNrn>(), {}},
  };
  for (const FamilySlots& c : cases) {
    SCOPED_TRACE(c.family);
    auto s = PresetSession(c.family);
    auto nrn = CreateNrn(s->NP, *s);
    EXPECT_EQ(std::type_index(typeid(*nrn)), c.neuron);
    ExpectSlots(*nrn, c.slots);
  }
}

// In these four families the NaR slot's class is picked only by NaR_type: "Zastek" gives
// TCalmarNaR, "Cummins" gives TCumNaR, and "none" leaves the slot empty.
TEST(Factory, ResurgentNaSlotFollowsNaRTypeExceptInLyleAndChow) {
  const std::pair<const char*, std::type_index> byType[] = {
      {"Zastek", T<TCalmarNaR>()}, {"Cummins", T<TCumNaR>()}, {"none", T<TNullChannel>()}};
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins"}) {
    for (const auto& [NaR_type, type] : byType) {
      auto s = PresetSession(family, "1-point", NaR_type);
      auto nrn = CreateNrn(s->NP, *s);
      TChannel& c = ChannelOf(*nrn, kSlotNaR);
      EXPECT_EQ(std::type_index(typeid(c)), type) << family << " " << NaR_type;
    }
  }
  // Lyle and Chow ignore NaR_type. Even when asked for "Cummins", Lyle keeps its own TLyleNaR and
  // Chow keeps an empty slot.
  const std::pair<const char*, std::type_index> own[] = {{"Lyle", T<TLyleNaR>()}, {"Chow", T<TNullChannel>()}};
  for (const auto& [family, type] : own) {
    auto s = PresetSession(family, "1-point", "Cummins");
    auto nrn = CreateNrn(s->NP, *s);
    TChannel& c = ChannelOf(*nrn, kSlotNaR);
    EXPECT_EQ(std::type_index(typeid(c)), type) << family;
  }
}

// With ThrModel set, every family builds a TThreshNrn whose Na slot is always empty. Each family
// keeps only some of its other channels, so Calmar and Migliore also lose their NaR while Lyle
// keeps its TLyleNaR.
TEST(Factory, ThresholdNeuronHasNoNaAndItsOwnSlots) {
  const FamilySlots cases[] = {
      {"Calmar", T<TThreshNrn>(), {{kSlotK, T<TCalmarK>()}, {kSlotAHP, T<TAHP>()}}},
      {"Destexhe", T<TThreshNrn>(),
       {{kSlotK, T<TDestexheK>()}, {kSlotKM, T<TDestexheKM>()}, {kSlotAHP, T<TAHP>()},
        {kSlotCaT, T<TDestexheCaT>()}, {kSlotKCa, T<TKepecsKCa>()}}},
      {"Lyle", T<TThreshNrn>(),
       {{kSlotK, T<TLyleK>()}, {kSlotKA, T<TLyleKA>()}, {kSlotKM, T<TLyleKM>()}, {kSlotKD, T<TLyleKD>()},
        {kSlotH, T<TLyleH>()}, {kSlotNaR, T<TLyleNaR>()}, {kSlotAHP, T<TAHP>()}}},
      {"Migliore", T<TThreshNrn>(), {{kSlotK, T<TMigliK>()}}},
      // The resurgent Na of the Cummins threshold neuron follows NaR_type ("Zastek" here).
      {"Cummins", T<TThreshNrn>(),
       {{kSlotK, T<TCumK>()}, {kSlotKA, T<TCumKA>()}, {kSlotKD, T<TCumKD>()}, {kSlotNaR, T<TCalmarNaR>()},
        {kSlotAHP, T<TAHP>()}, {kSlotCaH, T<TCumCaH>()}, {kSlotCaT, T<TCumCaT>()}}},
      {"Chow", T<TThreshNrn>(), {{kSlotK, T<TChowK>()}}},
      {"Passive", T<TThreshNrn>(), {}},
  };
  for (const FamilySlots& c : cases) {
    SCOPED_TRACE(c.family);
    auto s = PresetSession(c.family);
    s->NP.ThrModel = 1;
    auto nrn = CreateNrn(s->NP, *s);
    EXPECT_EQ(std::type_index(typeid(*nrn)), c.neuron);
    ExpectSlots(*nrn, c.slots);
  }
  // The same threshold neuron with NaR_type "Cummins" gets TCumNaR, which shows that its NaR slot
  // follows NaR_type rather than being fixed to TCalmarNaR.
  auto s = PresetSession("Cummins", "1-point", "Cummins");
  s->NP.ThrModel = 1;
  auto nrn = CreateNrn(s->NP, *s);
  TChannel& naR = ChannelOf(*nrn, kSlotNaR);
  EXPECT_EQ(std::type_index(typeid(naR)), T<TCumNaR>());
}

// TCumNaR evaluates every rate in the inverse form: with the "Zastek"
// coefficients that form has a pole at -30 mV and negative rates above it,
// which is why the Cummins threshold neuron takes its NaR by NaR_type.
TEST(Factory, ZastekCoefficientsDoNotFitTheInverseForm) {
  auto s = PresetSession("Cummins", "1-point", "Zastek");
  // At -29 mV, just above the pole, the inverse form applied to the Zastek coefficients gives a
  // negative steady activation.
  const CumNaRRates r = CumNaRRatesAt(s->NP, -29);
  EXPECT_LT(r.m.inf, 0.0);
  // The Zastek rate form applied to the same coefficients and voltage stays strictly between 0 and
  // 1.
  const TwoGateRates z = ZastekNaRRates(s->NP, -29);
  EXPECT_GT(z.m.inf, 0.0);
  EXPECT_LT(z.m.inf, 1.0);
}

// ThrModel is checked first, then LIF_model, and HH_type only when neither is set.
TEST(Factory, ThrModelOverridesLifAndLifOverridesTheFamily) {
  auto s = PresetSession("Lyle");
  s->NP.ThrModel = 1;
  s->NP.LIF_model = 1;
  EXPECT_EQ(std::type_index(typeid(*CreateNrn(s->NP, *s))), T<TThreshNrn>());
  s->NP.ThrModel = 0;
  EXPECT_EQ(std::type_index(typeid(*CreateNrn(s->NP, *s))), T<TLIFNrn>());
  // The LIF neuron needs no family.
  s->NP.HH_type = "Hodgkin";
  // "Hodgkin" is not one of the family names used above, yet a TLIFNrn is still built: with
  // LIF_model set, the family name is never checked.
  EXPECT_EQ(std::type_index(typeid(*CreateNrn(s->NP, *s))), T<TLIFNrn>());
}

// A family name that doesn't match exactly throws Error for both the conductance-based and the
// threshold neuron. CheckRunnable reports the same record with a non-empty result.
TEST(Factory, UnknownFamilyIsRefusedForConductanceAndThresholdModels) {
  auto s = PresetSession("Calmar");
  s->NP.HH_type = "calmar";  // names are case-sensitive
  EXPECT_THROW(CreateNrn(s->NP, *s), Error);
  s->NP.ThrModel = 1;
  EXPECT_THROW(CreateNrn(s->NP, *s), Error);
  EXPECT_FALSE(CheckRunnable(s->NP).empty());
}

// CreateNrn is given s->NP, but the neuron's changes during Init land in nrn->P only. The check
// runs after Init, when the threshold neuron has already set its block.
TEST(Factory, NeuronKeepsItsOwnCopyOfTheParameters) {
  auto s = PresetSession("Lyle");
  s->NP.ThrModel = 1;
  auto nrn = CreateNrn(s->NP, *s);
  nrn->Init();
  EXPECT_EQ(nrn->P.IfBlockNa, 1);  // the threshold neuron blocks Na in its own copy ...
  EXPECT_EQ(s->NP.IfBlockNa, 0);   // ... not in the session's record
}

}  // namespace
}  // namespace hhlab
