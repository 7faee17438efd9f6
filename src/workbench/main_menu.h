// The main window's menu commands as operations on a session: the model
// family and geometry, the reduced models, the block items, the clamp mode
// and the sample choice. The window, the command line and tests drive the
// model through them alike; the window then refreshes its controls from
// CorrespondParametersToTheForm.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/sample_set.h"
#include "core/session.h"

namespace hhlab {

// "HH_type" items: the family, the leak quantity it fixes ("Calmar" and
// "Cummins" fix gL, "Destexhe" and "Migliore" fix tau_m), then the full model
// preset (which may choose the fixed leak quantity anew). Throws an input
// Error for a name that is no family, leaving the session unchanged.
void ChooseFamily(Session& s, std::string_view family);

// "HH_order" items: "1-point" or "2-points", then the family part of the
// preset. Throws an input Error for any other text.
void ChooseOrder(Session& s, std::string_view order);

// "ThrModel" and "LIF_model": the flag, then the full preset.
void SetThrModel(Session& s, bool on);
void SetLIFModel(Session& s, bool on);

// The "Blockage" items, one per current.
enum class BlockItem { NaR, Na, K, KM, KA, Pass };

// The block flag := 1 - flag. Returns the check the item shows afterwards,
// or nothing when the new value is neither 0 nor 1 (a file may hold any
// integer): the item then keeps its check.
std::optional<bool> ToggleBlock(Session& s, BlockItem item);

// "Clamp" items: 2 current clamp, 1 voltage clamp of the membrane current,
// 3 voltage clamp with the Na conductance read out. Throws an input Error
// for another mode.
void ChooseClamp(Session& s, int mode);

// "Vh=Vexp": voltage clamp of the membrane current, and the recorded
// voltage is the clamp command while `on`.
void SetVhEqVexp(Session& s, bool on);

// The sample a run uses from the check state of the "Samples" items
// ("Smpl=0" .. "Smpl=20", index = k): the first checked k in 1..20 that the
// samples allow (k = 1, or k <= NSmpls); none: 0 when "Smpl=0" is checked,
// else 1.
int SelectSample(const std::array<bool, kSampleCols>& checked, int NSmpls);

}  // namespace hhlab
