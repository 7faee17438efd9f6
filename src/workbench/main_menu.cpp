/*
 * Applies main-menu commands to a session. Family, order and clamp commands check their input and
 * throw InputError before changing anything. The family, order and reduced-model commands write
 * their choice, then rerun a preset (SetNrnPars or SetHHTypePars) so that dependent parameters
 * follow. Block, clamp and sample commands only set or read flags. BlockFlag maps a menu item to
 * the properties field that ToggleBlock flips.
 */
#include "workbench/main_menu.h"

#include <string>

#include "core/error.h"
#include "core/family.h"
#include "engine/object/presets.h"

namespace hhlab {

namespace {

int32_t& BlockFlag(NeuronProperties& P, BlockItem item) {
  switch (item) {
    case BlockItem::NaR: return P.IfBlockNaR;
    case BlockItem::Na: return P.IfBlockNa;
    case BlockItem::K: return P.IfBlockK;
    case BlockItem::KM: return P.IfBlockKM;
    case BlockItem::KA: return P.IfBlockKA;
    // Pass breaks out so the return after the switch serves it; an enum value outside the listed
    // cases also reaches IfBlockPass.
    case BlockItem::Pass: break;
  }
  return P.IfBlockPass;
}

}  // namespace

void ChooseFamily(Session& s, std::string_view family) {
  const Family f = FamilyOf(family);
  if (f == Family::Unknown) throw InputError("\"" + std::string(family) + "\" is not a model family");
  NeuronProperties& P = s.NP;
  P.HH_type = std::string(family);
  // The squid axon and the Cummins cell are specified by their leak
  // conductance, the Destexhe and Migliore cells by their time constant.
  if (f == Family::Calmar || f == Family::Cummins) P.IfSet_gL_or_tau = 1;
  if (f == Family::Destexhe || f == Family::Migliore) P.IfSet_gL_or_tau = 2;
  SetNrnPars(P);
}

void ChooseOrder(Session& s, std::string_view order) {
  if (order != "1-point" && order != "2-points")
    throw InputError("\"" + std::string(order) + "\" is no geometry: \"1-point\" or \"2-points\"");
  s.NP.HH_order = std::string(order);
  SetHHTypePars(s.NP);
}

void SetThrModel(Session& s, bool on) {
  s.NP.ThrModel = on ? 1 : 0;
  SetNrnPars(s.NP);
}

void SetLIFModel(Session& s, bool on) {
  s.NP.LIF_model = on ? 1 : 0;
  SetNrnPars(s.NP);
}

std::optional<bool> ToggleBlock(Session& s, BlockItem item) {
  int32_t& flag = BlockFlag(s.NP, item);
  // 1 - flag swaps 0 and 1. Any other stored value maps to something else, for example 3 becomes
  // -2, and the function then returns nullopt.
  flag = 1 - flag;
  if (flag == 1) return true;
  if (flag == 0) return false;
  return std::nullopt;
}

void ChooseClamp(Session& s, int mode) {
  if (mode < 1 || mode > 3)
    throw InputError("clamp mode " + std::to_string(mode) + " is none of 1 (voltage), 2 (current), 3 (conductance)");
  s.NP.If_I_V_or_g = mode;
}

void SetVhEqVexp(Session& s, bool on) {
  // Turning Vh=Vexp either on or off also selects voltage clamp of the membrane current (mode 1).
  s.NP.If_I_V_or_g = 1;
  s.settings.VhEqVexp = on;
}

int SelectSample(const std::array<bool, kSampleCols>& checked, int NSmpls) {
  // Smpl=0 is checked only after items 1 to 20. Example: with items 1 and 5 checked and NSmpls 3,
  // the result is 1. With only item 5 checked and NSmpls 3, item 5 is skipped, and the result is 0
  // if Smpl=0 is checked, otherwise 1.
  for (int k = 1; k < kSampleCols; ++k)
    if (checked[k] && (k == 1 || NSmpls >= k)) return k;
  return checked[0] ? 0 : 1;
}

}  // namespace hhlab
