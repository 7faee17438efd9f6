// The "Var to write" list: the variable of the running neuron that is
// written (writing mode 4) and plotted against time. Its items are the first
// kVarToWriteItems entries of the recordables table (core/recordables.h).
#pragma once

#include <array>
#include <string_view>

#include "core/recordables.h"
#include "core/session.h"

namespace hhlab {

// Captions of the list, in the list's order (index = Settings::VarToWrite).
// "Vav " keeps its trailing blank.
const std::array<std::string_view, kVarToWriteItems>& VarToWriteNames();

// Index of a caption (exact, or equal after trimming blanks), -1 if none.
int VarToWriteIndex(std::string_view name);

// Caption of an item, empty for an index outside the list.
std::string_view VarToWriteName(int item);

// Value of item `item` in a run: a field of NV (gates as they are, V and VatE
// in mV, "Im" = -Isum), a procedural current, a measurement, the sample at
// row iStep in mV ("Vexp"), or du_Reset. With ThrModel = 1 the K-type gates
// and wAHP come from the threshold model's state. 0 for an index outside the
// list.
double SelectedValue(const RecordView& v, int item);
// The same for the session's present state.
double SelectedValue(const Session& s, int item);

// The item selected in the session's settings.
inline double SelectedValue(const Session& s) { return SelectedValue(s, s.settings.VarToWrite); }

}  // namespace hhlab
