/*
 * Ties the Var to write list to the recordables table. Names and indices come from its first
 * kVarToWriteItems entries, and values come from RecordValue. An item outside the list yields an
 * empty name or 0.
 */
#include "io/selected_value.h"

#include "core/session_run.h"

namespace hhlab {

const std::array<std::string_view, kVarToWriteItems>& VarToWriteNames() {
  // The array is built once, on the first call, and shared after that.
  static const std::array<std::string_view, kVarToWriteItems> names = [] {
    std::array<std::string_view, kVarToWriteItems> n{};
    for (int i = 0; i < kVarToWriteItems; ++i) n[i] = Recordables()[i].name;
    return n;
  }();
  return names;
}

int VarToWriteIndex(std::string_view name) {
  const int i = RecordableIndex(name);
  // An index at or past kVarToWriteItems is reported as -1, the same as an unknown name.
  return i < kVarToWriteItems ? i : -1;
}

std::string_view VarToWriteName(int item) {
  return item >= 0 && item < kVarToWriteItems ? Recordables()[item].name : std::string_view();
}

double SelectedValue(const RecordView& v, int item) {
  return item >= 0 && item < kVarToWriteItems ? RecordValue(item, v) : 0.0;
}

double SelectedValue(const Session& s, int item) {
  const Protocol p = ProtocolOf(s);
  const NeuronRun r = RunOf(s);
  return SelectedValue(RecordView{s.NP, p, s.inputs(), r}, item);
}

}  // namespace hhlab
