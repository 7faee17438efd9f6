/*
 * Holds the table of recordables and the lookups over it. Each entry pairs a name and unit with a
 * function that reads one value from a RecordView. RecordableIndex turns a name into a position
 * and RecordValue calls that entry, so a name can be resolved once and then read by index.
 * Voltages are held in volts and shown in mV, hence the factor 1000.
 */
#include "core/recordables.h"

#include <array>

#include "core/sample_set.h"

namespace hhlab {

namespace {

// The threshold model of the procedural engine integrates its own K-type
// gates and wAHP (ThrState); with ThrModel = 1 they are read there. (An
// object-engine trial keeps the threshold neuron's gates there too.)
double Gate(const RecordView& v, double NeuronState::*nv, double ThrStateRec::*ts) {
  // The member pointers let one helper serve every gate both records hold; nv and ts must name the
  // same gate.
  return v.NP.ThrModel == 1 ? v.run.proc.ThrState.*ts : v.run.NV.*nv;
}

// The recorded sample at the present step (model units), 0 outside the table.
double SampleNow(const RecordView& v) {
  const int row = v.run.iStep, col = v.protocol.Smpl;
  // A step past row 10000, such as 10001, or a column outside 0..20 reads 0 instead of indexing
  // past the table.
  if (row < 0 || row >= kSampleRows || col < 0 || col >= kSampleCols) return 0;
  return v.inputs.samples.at(row, col);
}

using V = const RecordView&;

// Entry order must match rec::Index: kIm = 16 is "Im", kV = 24 is "V", and the derived curves
// start at kVarToWriteItems = 37 with "t".
constexpr std::array<Recordable, rec::kCount> kTable{{
    // The "Var to write" list: gates, then currents and voltages.
    {"mm", "", [](V v) { return v.run.NV.mm; }},
    {"hh", "", [](V v) { return v.run.NV.hh; }},
    {"ii", "", [](V v) { return v.run.NV.ii; }},
    {"mmR", "", [](V v) { return v.run.NV.mmR; }},
    {"hhR", "", [](V v) { return v.run.NV.hhR; }},
    {"nn", "", [](V v) { return Gate(v, &NeuronState::nn, &ThrStateRec::nn); }},
    {"nA", "", [](V v) { return Gate(v, &NeuronState::nA, &ThrStateRec::nA); }},
    {"lA", "", [](V v) { return Gate(v, &NeuronState::lA, &ThrStateRec::lA); }},
    {"xD", "", [](V v) { return Gate(v, &NeuronState::xD, &ThrStateRec::xD); }},
    {"yD", "", [](V v) { return Gate(v, &NeuronState::yD, &ThrStateRec::yD); }},
    {"mCaT", "", [](V v) { return v.run.NV.mCaT; }},
    {"hCaT", "", [](V v) { return v.run.NV.hCaT; }},
    {"mCaH", "", [](V v) { return v.run.NV.mCaH; }},
    {"hCaH", "", [](V v) { return v.run.NV.hCaH; }},
    {"kCaH", "", [](V v) { return v.run.NV.kCaH; }},
    {"nM", "", [](V v) { return Gate(v, &NeuronState::nM, &ThrStateRec::nM); }},
    {"Im", "mA/cm^2", [](V v) { return -v.run.NV.Isum; }},
    {"VatE", "mV", [](V v) { return v.run.NV.VatE * 1000; }},
    {"du_Reset", "mA/cm^2", [](V v) { return v.run.du_Reset; }},
    {"Ca", "mM", [](V v) { return v.run.NV.Ca; }},
    {"nKCa", "", [](V v) { return v.run.NV.nKCa; }},
    {"mBst", "", [](V v) { return v.run.NV.mBst; }},
    {"mNaP", "", [](V v) { return v.run.NV.mNaP; }},
    {"wAHP", "", [](V v) { return Gate(v, &NeuronState::wAHP, &ThrStateRec::wAHP); }},
    {"V", "mV", [](V v) { return v.run.NV.V * 1000; }},
    {"Vexp", "mV", [](V v) { return SampleNow(v) * 1000; }},
    {"PSC", "pA", [](V v) { return v.run.NV.PSC; }},
    {"avPSC", "mS/cm^2", [](V v) { return v.run.meas.avPSC; }},
    {"Vav ", "mV", [](V v) { return v.run.meas.Vav * 1000; }},
    {"INA", "mA/cm^2", [](V v) { return v.run.proc.INA; }},
    {"IK", "mA/cm^2", [](V v) { return v.run.proc.IK; }},
    {"IKA", "mA/cm^2", [](V v) { return v.run.proc.IKA; }},
    {"IKM", "mA/cm^2", [](V v) { return v.run.proc.IKM; }},
    {"IH", "mA/cm^2", [](V v) { return v.run.proc.IH; }},
    {"IAHP", "mA/cm^2", [](V v) { return v.run.proc.IAHP; }},
    {"Im-INa", "mA/cm^2", [](V v) { return -v.run.NV.Isum - v.run.proc.INA; }},
    {"yK", "", [](V v) { return Gate(v, &NeuronState::yK, &ThrStateRec::yK); }},
    // Derived curves of the charts and files.
    {"t", "s", [](V v) { return v.run.t; }},
    {"Thr", "mV", [](V v) { return (v.NP.Vrest + v.run.NV.VT) * 1000; }},
    {"IK+IKA+IKD", "mA/cm^2", [](V v) { return v.run.proc.IK + v.run.proc.IKA + v.run.proc.IKD; }},
    {"Vmod", "V or pA", [](V v) { return v.run.Vmod; }},
    {"sample", "V or pA", [](V v) { return SampleNow(v); }},
}};

// Only spaces are stripped from either end, so "Vav " and "Vav" compare equal while tabs still
// count.
std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const Recordable> Recordables() { return kTable; }

// An exact match wins first; the trimmed pass picks an entry only when no name matches exactly, so
// "Vav" finds entry 28, "Vav ".
int RecordableIndex(std::string_view name) {
  for (int i = 0; i < rec::kCount; ++i)
    if (kTable[i].name == name) return i;
  for (int i = 0; i < rec::kCount; ++i)
    if (Trimmed(kTable[i].name) == Trimmed(name)) return i;
  return -1;
}

// The -1 from RecordableIndex, or any index outside 0..kCount-1, gives 0 without calling an entry.
double RecordValue(int i, const RecordView& v) { return i >= 0 && i < rec::kCount ? kTable[i].value(v) : 0.0; }

}  // namespace hhlab
