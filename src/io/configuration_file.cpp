#include "io/configuration_file.h"

#include <utility>

#include "core/error.h"
#include "io/load_sequence.h"

namespace hhlab {

void LoadConfigurationFile(Session& s, const std::string& paramFile, const std::string& workDir) {
  Session next = s;
  next.logs.FileNotes.clear();
  next.workDir = workDir;
  next.ParamFileName = paramFile;
  try {
    LoadParameterFile(next);
    Session check = next;
    for (int k = 1; k <= check.inputs().samples.NSmpls && k <= kMaxFileSamples; ++k) {
      check.inputs().samples.Smpl = k;
      LoadSampleParameters(check);
    }
    if (!check.logs.FileNotes.empty()) {
      const FileNote& n = check.logs.FileNotes.front();
      throw InputError(n.message + " (\":\" must be followed by \"=\")", n.file, n.line);
    }
  } catch (const Error&) {
    // The echoes of the refused file have reached the parameter log as it was read.
    s.Log(Memo::Params, "// " + paramFile + " refused: nothing of it was applied");
    throw;
  }
  s = std::move(next);
}

}  // namespace hhlab
