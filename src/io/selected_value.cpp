#include "io/selected_value.h"

namespace hhlab {

namespace {

// Items in list order: the gates, then the currents and voltages.
enum Item : int {
  kMm, kHh, kIi, kMmR, kHhR, kNn, kNA, kLA, kXD, kYD, kMCaT, kHCaT, kMCaH, kHCaH, kKCaH, kNM, kIm,
  kVatE, kDuReset,
  kCa, kNKCa, kMBst, kMNaP, kWAHP, kV, kVexp, kPSC, kAvPSC, kVav, kINA, kIK, kIKA, kIKM, kIH, kIAHP,
  kImMinusINa, kYK,
  kItemCount,
};
static_assert(kItemCount == kVarToWriteItems);

constexpr std::array<std::string_view, kVarToWriteItems> kNames{
    "mm",   "hh",   "ii",   "mmR", "hhR",  "nn",  "nA",   "lA",    "xD",   "yD",  "mCaT", "hCaT", "mCaH",
    "hCaH", "kCaH", "nM",   "Im",  "VatE", "du_Reset", "Ca", "nKCa", "mBst", "mNaP", "wAHP", "V",
    "Vexp", "PSC",  "avPSC", "Vav ", "INA", "IK",  "IKA",  "IKM",   "IH",   "IAHP", "Im-INa", "yK",
};

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

const std::array<std::string_view, kVarToWriteItems>& VarToWriteNames() { return kNames; }

int VarToWriteIndex(std::string_view name) {
  for (int i = 0; i < kVarToWriteItems; ++i)
    if (kNames[i] == name) return i;
  for (int i = 0; i < kVarToWriteItems; ++i)
    if (Trimmed(kNames[i]) == Trimmed(name)) return i;
  return -1;
}

std::string_view VarToWriteName(int item) {
  return item >= 0 && item < kVarToWriteItems ? kNames[item] : std::string_view();
}

double SelectedValue(const Session& s, int item) {
  const NeuronState& nv = s.NV;
  const ProceduralState& pr = s.proc;
  // The threshold model integrates its own K-type gates and wAHP.
  const bool thr = s.NP.ThrModel == 1;
  const ThrStateRec& ts = pr.ThrState;
  switch (item) {
    case kMm: return nv.mm;
    case kHh: return nv.hh;
    case kIi: return nv.ii;
    case kMmR: return nv.mmR;
    case kHhR: return nv.hhR;
    case kNn: return thr ? ts.nn : nv.nn;
    case kNA: return thr ? ts.nA : nv.nA;
    case kLA: return thr ? ts.lA : nv.lA;
    case kXD: return thr ? ts.xD : nv.xD;
    case kYD: return thr ? ts.yD : nv.yD;
    case kMCaT: return nv.mCaT;
    case kHCaT: return nv.hCaT;
    case kMCaH: return nv.mCaH;
    case kHCaH: return nv.hCaH;
    case kKCaH: return nv.kCaH;
    case kNM: return thr ? ts.nM : nv.nM;
    case kIm: return -nv.Isum;
    case kVatE: return nv.VatE * 1000;
    case kDuReset: return s.run.du_Reset;
    case kCa: return nv.Ca;
    case kNKCa: return nv.nKCa;
    case kMBst: return nv.mBst;
    case kMNaP: return nv.mNaP;
    case kWAHP: return thr ? ts.wAHP : nv.wAHP;
    case kV: return nv.V * 1000;
    case kVexp: {
      const int row = s.run.iStep;
      const int col = s.samples.Smpl;
      if (row < 0 || row >= kSampleRows || col < 0 || col >= kSampleCols) return 0;
      return s.samples.at(row, col) * 1000;
    }
    case kPSC: return nv.PSC;
    case kAvPSC: return s.meas.avPSC;
    case kVav: return s.meas.Vav * 1000;
    case kINA: return pr.INA;
    case kIK: return pr.IK;
    case kIKA: return pr.IKA;
    case kIKM: return pr.IKM;
    case kIH: return pr.IH;
    case kIAHP: return pr.IAHP;
    case kImMinusINa: return -nv.Isum - pr.INA;
    case kYK: return thr ? ts.yK : nv.yK;
    default: return 0;
  }
}

}  // namespace hhlab
