/*
 * Produces a run's per-step output. OutFilePath names the file after the current sample's file,
 * and OpenOutFile creates it. WriteOutLine appends one formatted line per step, from a RecordView
 * or from the session's present state. FinishOutput records the columns of the chosen writing mode
 * and commits the save-dialog file.
 */
#include "io/run_output.h"

#include <filesystem>
#include <string>

#include "core/error.h"
#include "core/session_run.h"
#include "io/selected_value.h"

namespace hhlab {

std::string OutFilePath(const Session& s) {
  const int k = s.inputs().samples.Smpl;
  // Checked before SmplFile is indexed, so an out-of-range column becomes an input Error and not a
  // read past the array.
  if (k < 0 || k >= kSampleCols) throw InputError("Sample number " + std::to_string(k) + " is outside 0..20");
  // For example, "data/gNa-40.d" becomes "gNa-40.dat" in the working directory.
  return s.PathInWorkDir(std::filesystem::path(s.inputs().samples.SmplFile[k]).filename().string() + "at");
}

ColumnFile OpenOutFile(const Session& s) { return ColumnFile(OutFilePath(s)); }

void WriteOutLine(const RecordView& v, ColumnFile& out) {
  double E = RecordValue(rec::kSample, v);
  double M = v.run.Vmod;
  if (v.NP.If_I_V_or_g == 2) {  // the comparison is relative to rest
    // For example, E = -0.005 with Vrest = -0.065 gives (-0.07) * 1000 = -70 mV.
    E = (E + v.NP.Vrest) * 1000;
    M = (M + v.NP.Vrest) * 1000;
  }
  out.Fixed(v.run.t * 1000, 8, 3).Blank().Exp(E, 11).Blank().Exp(M, 12).Blank().EndLine();
}

void WriteOutLine(const Session& s, ColumnFile& out) {
  const Protocol p = ProtocolOf(s);
  const NeuronRun r = RunOf(s);
  WriteOutLine(RecordView{s.NP, p, s.inputs(), r}, out);
}

void FinishOutput(Session& s, ColumnFile* dlgFile) {
  std::string& msg = s.logs.ColumnsMsg;
  switch (s.run.WriteMode) {
    case 1: msg = "Written columns are: 1-t(ms)  2-V(mV)"; break;
    case 2: msg = "Written columns are: 1-t(ms)  2-Exp.Curve(Volts or pA) 3-Mod.Curve(Volts or pA)"; break;
    case 3: msg = "Written columns are: 1-t(ms)  2-mmR  3-hhR"; break;
    case 4:
      msg = "Written columns are: 1-t(ms)  2-" + std::string(VarToWriteName(s.settings.VarToWrite));
      break;
    default: break;
  }
  // With WriteMode 0 the file is never committed, even when it is open.
  if (s.run.WriteMode != 0 && dlgFile && dlgFile->IsOpen()) dlgFile->Commit();
}

}  // namespace hhlab
