// What the windows show for the session's parameters: ticked menu items,
// enabled and visible fields, and every value in display units. The windows
// apply it; computing it changes nothing in the session.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace hhlab {

// A numeric field in the windows' units (ms, mV, uA/cm^2, S x 1e5 ...).
struct ShownField {
  std::string_view name;  // parameter name of the table (param_table.h)
  double value;
  bool enabled;
};

// Total conductance of a channel in the caption after "x S =": g x Square x 1e6, nS.
struct ConductanceTotal {
  std::string_view name;
  double nS;
};

struct FormView {
  // Main menu.
  std::string modelTicked;   // the family item equal to HH_type; empty when none is
  std::string orderTicked;   // "1-point" or "2-points"; empty when HH_order is neither
  bool ThrModelTicked = false;
  bool LIF_modelTicked = false;
  bool I_NaRTicked = false, I_NaTicked = false, I_KTicked = false, I_KMTicked = false,
       I_KATicked = false, I_PassTicked = false;  // block items
  bool currentClampTicked = false, voltageClampTicked = false;
  bool forImTicked = false, forGNaTicked = false;
  bool tauFixedTicked = false, gLFixedTicked = false;
  bool VrestFixedTicked = false, VLFixedTicked = false;
  bool defaultTicked = false;     // no parameter file in use
  std::string paramFileTicked;    // ParamFileName when one is in use

  // Sample menus: item k is "Smpl=k".
  int smplTicked = 0;
  std::array<bool, 21> firstSampleMenuEnabled{};
  std::array<bool, 21> secondSampleMenuEnabled{};

  // Parameter window's "NaR_type" list: 0 "Cummins", 1 "Zastek"; none when
  // NaR_type matches neither (the list keeps its selection).
  std::optional<int> NaRTypeItem;

  // Fields.
  bool IindFieldVisible = false;  // " Iind, pA:     "
  bool VhFieldVisible = false;    // " Vh-Vr, mV "
  double VhMinusVrest_mV = 0;     // what the holding-potential field shows
  bool resetSizeEnabled = false;  // the main window's reset-size field
  std::vector<ShownField> fields;
  std::vector<ConductanceTotal> totals;

  const ShownField* Field(std::string_view name) const;
  const ConductanceTotal* Total(std::string_view name) const;
};

// The refresh of every window control from the session.
FormView CorrespondParametersToTheForm(const Session& s);

// A conductance caption with its total: the first 41 characters of
// `caption`, then g x Square x 1e6 right-aligned in 7 characters with 2
// decimals, then " nS".
std::string ConductanceCaption(std::string_view caption, double g, double Square);

}  // namespace hhlab
