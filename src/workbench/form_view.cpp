/*
 * Builds a FormView from a const session. Menu ticks come from the model flags, and sample-menu
 * enablement from the number of samples. The clamp and fixed-quantity radio pairs are set, and
 * there is one ShownField in display units for each number or integer parameter in the table,
 * enabled according to FieldEnabled. Channel totals are added in nS. Field and Total search these
 * vectors linearly by name, and ConductanceCaption formats a single total for a caption.
 */
#include "workbench/form_view.h"

#include <algorithm>

#include "core/family.h"
#include "io/column_format.h"
#include "io/param_table.h"

namespace hhlab {

namespace {

// Conductances whose captions carry the channel's total.
constexpr std::array<std::string_view, 14> kConductances{
    "gNaR", "gNa", "gK", "gKM", "gKA", "gKD", "gCaT", "gCaH", "gKCa", "gH", "gAHP", "gBst", "gNaP", "gL"};

// Whether a field is enabled under the block, fix and order choices.
bool FieldEnabled(std::string_view name, const NeuronProperties& P) {
  // A flag of 2 fixes the second quantity of each pair (tau_m, Vrest); any other value counts as
  // the first being fixed.
  const bool tauFixed = P.IfSet_gL_or_tau == 2;
  const bool VrestFixed = P.IfSet_VL_or_Vrest == 2;
  if (name == "gNaR") return P.IfBlockNaR == 0;
  if (name == "gNa") return P.IfBlockNa == 0;
  if (name == "gK") return P.IfBlockK == 0;
  if (name == "gKM") return P.IfBlockKM == 0;
  if (name == "gKA") return P.IfBlockKA == 0;
  // The leak block governs both leak fields; of the two, the fixed one is editable.
  if (name == "gL") return P.IfBlockPass == 0 && !tauFixed;
  if (name == "tau_m") return P.IfBlockPass == 0 && tauFixed;
  if (name == "Vrest") return VrestFixed;
  if (name == "VL") return !VrestFixed;
  // Only "1-point" disables ro; any other HH_order text leaves it enabled.
  if (name == "ro") return P.HH_order != "1-point";
  // Names not listed above, such as gKD or gCaT, are always enabled.
  return true;
}

}  // namespace

const ShownField* FormView::Field(std::string_view name) const {
  for (const ShownField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

const ConductanceTotal* FormView::Total(std::string_view name) const {
  for (const ConductanceTotal& t : totals)
    if (t.name == name) return &t;
  return nullptr;
}

std::string ConductanceCaption(std::string_view caption, double g, double Square) {
  // Example: g 0.001 and Square 1e-5 give 0.001 x 1e-5 x 1e6 = 0.01 nS. A caption shorter than 41
  // characters is kept whole.
  return std::string(caption.substr(0, 41)) + FormatFixed(g * Square * 1e6, 7, 2) + " nS";
}

FormView CorrespondParametersToTheForm(const Session& s) {
  const NeuronProperties& P = s.NP;
  FormView v;

  // An unknown family leaves modelTicked empty, so no family item gets a tick.
  if (FamilyOf(P.HH_type) != Family::Unknown) v.modelTicked = P.HH_type;
  if (P.HH_order == "1-point" || P.HH_order == "2-points") v.orderTicked = P.HH_order;
  v.ThrModelTicked = P.ThrModel == 1;
  v.LIF_modelTicked = P.LIF_model == 1;
  // Any other NaR_type leaves NaRTypeItem unset.
  if (P.NaR_type == "Cummins") v.NaRTypeItem = 0;
  if (P.NaR_type == "Zastek") v.NaRTypeItem = 1;

  // Only 1 ticks a block item, while FieldEnabled enables the conductance only at 0. A value such
  // as 2 from a file therefore gives an unticked item with a disabled field.
  v.I_NaRTicked = P.IfBlockNaR == 1;
  v.I_NaTicked = P.IfBlockNa == 1;
  v.I_KTicked = P.IfBlockK == 1;
  v.I_KMTicked = P.IfBlockKM == 1;
  v.I_KATicked = P.IfBlockKA == 1;
  v.I_PassTicked = P.IfBlockPass == 1;

  const int32_t nSmpls = s.inputs().samples.NSmpls;
  v.smplTicked = s.inputs().samples.Smpl;
  // Item k is Smpl=k. The second menu enables k up to NSmpls. The first menu disables only items 2
  // to 4 that exceed NSmpls, and none when NSmpls is 0; for example, NSmpls 2 disables items 3 and
  // 4.
  for (int k = 0; k <= 20; ++k) {
    v.secondSampleMenuEnabled[k] = k <= nSmpls;
    v.firstSampleMenuEnabled[k] = !(nSmpls != 0 && k >= 2 && k <= 4 && nSmpls < k);
  }

  // A mode outside 1 to 3 ticks neither clamp item and shows neither field.
  if (P.If_I_V_or_g == 2) {
    v.currentClampTicked = true;
    v.IindFieldVisible = true;
  } else if (P.If_I_V_or_g == 1 || P.If_I_V_or_g == 3) {
    v.voltageClampTicked = true;
    v.VhFieldVisible = true;
    v.forImTicked = P.If_I_V_or_g == 1;
    v.forGNaTicked = P.If_I_V_or_g == 3;
  }
  v.tauFixedTicked = P.IfSet_gL_or_tau == 2;
  v.gLFixedTicked = !v.tauFixedTicked;
  v.VrestFixedTicked = P.IfSet_VL_or_Vrest == 2;
  v.VLFixedTicked = !v.VrestFixedTicked;

  const ResetKind reset = s.settings.reset;
  v.resetSizeEnabled = reset == ResetKind::CurrentPulse || reset == ResetKind::MeandersExceptApexes ||
                       reset == ResetKind::Meanders;
  v.defaultTicked = s.ParamFileName.empty();
  v.paramFileTicked = s.ParamFileName;

  // This is the inverse of SetHoldingShown: absolute volts are converted to mV relative to rest.
  v.VhMinusVrest_mV = (s.run.Vh - P.Vrest) * 1000;
  // Parameters of other kinds are skipped, so fields holds only numeric parameters, in table
  // order.
  for (const ParamInfo& p : ParamTable()) {
    double value = 0;
    if (p.kind == ParamKind::Number) {
      value = p.access.getNumber(s) * p.displayFactor;
    } else if (p.kind == ParamKind::Integer) {
      value = p.access.getInteger(s);
    } else {
      continue;
    }
    v.fields.push_back({p.name, value, FieldEnabled(p.name, P)});
  }
  for (const std::string_view name : kConductances) {
    const ParamInfo* p = FindParam(name);
    // Totals follow the order of kConductances.
    v.totals.push_back({name, p->access.getNumber(s) * P.Square * 1e6});
  }
  return v;
}

}  // namespace hhlab
