// The variables a run can record, in one table: name, unit and how each is
// read off one neuron's run. The charts, the "Var to write" list, the column
// files (and later the Python module) read variables through it. The first
// kVarToWriteItems entries are the "Var to write" list in its order (an index
// there is Settings::VarToWrite); the rest are the derived curves the charts
// and files show.
#pragma once

#include <span>
#include <string_view>

#include "core/inputs.h"
#include "core/neuron_properties.h"
#include "core/neuron_run.h"
#include "core/protocol.h"

namespace hhlab {

// What a recordable reads: the record, protocol and inputs of a trial and the
// run of one neuron.
struct RecordView {
  const NeuronProperties& NP;
  const Protocol& protocol;
  const Inputs& inputs;
  const NeuronRun& run;
};

struct Recordable {
  std::string_view name;  // "Vav " keeps its trailing blank
  std::string_view unit;  // "" for gates and other fractions
  double (*value)(const RecordView&);
};

inline constexpr int kVarToWriteItems = 37;

// Indices of the entries the charts and files name.
namespace rec {
enum Index : int {
  kMm = 0, kHh = 1, kMmR = 3, kHhR = 4, kNn = 5, kNM = 15, kIm = 16, kVatE = 17, kDuReset = 18,
  kWAHP = 23, kV = 24, kPSC = 26, kINA = 29,
  // Beyond the "Var to write" list.
  kTime = kVarToWriteItems, kThr, kIKTypes, kVmod, kSample,
  kCount,
};
}  // namespace rec

// Every recordable, in table order.
std::span<const Recordable> Recordables();

// Index of a name: exact, or equal after trimming blanks; -1 if none. Names
// of the "Var to write" list come first.
int RecordableIndex(std::string_view name);

// Value of entry i (0 for an index outside the table).
double RecordValue(int i, const RecordView& v);

}  // namespace hhlab
