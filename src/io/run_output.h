// Files of a run: the per-step output file beside the sample ("Writing" on)
// and the column description left for the user after a run.
#pragma once

#include <string>

#include "core/recordables.h"
#include "core/session.h"
#include "io/column_file.h"

namespace hhlab {

// The per-step output file: the name of the sample's file (without its
// folder) + "at", in the working directory: "gNa-40.d" gives "gNa-40.dat",
// "NoFile" gives "NoFileat", a shipped recording's output lands beside the
// other outputs and never in the data folder.
std::string OutFilePath(const Session& s);
// Creates it; the run driver commits it after the run.
ColumnFile OpenOutFile(const Session& s);

// One line at the present step: t in ms (fixed, width 8, 3 decimals), the
// sample E (exponent, width 11) and the model value M (exponent, width 12),
// each followed by a blank. In current clamp both are absolute mV
// ((E + Vrest) and (Vmod + Vrest) times 1000); otherwise as compared.
void WriteOutLine(const RecordView& v, ColumnFile& out);
void WriteOutLine(const Session& s, ColumnFile& out);

// Description of the columns of the save-dialog file by WriteMode (1..4; 0
// leaves it), into s.logs.ColumnsMsg; then the save-dialog file, when
// WriteMode is not 0 and it is open, is committed.
void FinishOutput(Session& s, ColumnFile* dlgFile);

}  // namespace hhlab
