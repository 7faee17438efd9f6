#include "io/configuration_file.h"

#include <utility>

#include "core/error.h"
#include "io/load_sequence.h"

namespace hhlab {

void LoadConfigurationFile(Session& s, const std::string& paramFile, const std::string& workDir) {
  // A load sets the samples' settings and never their recorded columns (1.7
  // MB): the trial copies below would copy them twice for nothing. The
  // columns leave s for the length of the load and go to whichever session
  // stands at the end, s itself when the file is refused.
  SampleColumns columns = std::move(s.inputs().samples.data);
  struct GiveBack {
    Session& s;
    SampleColumns& columns;
    ~GiveBack() {
      if (s.inputs().samples.data.empty()) s.inputs().samples.data = std::move(columns);
    }
  } giveBack{s, columns};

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
    s.inputs().samples.data = std::move(columns);
    // The echoes of the refused file have reached the parameter log as it was read.
    s.Log(Memo::Params, "// " + paramFile + " refused: nothing of it was applied");
    throw;
  }
  next.inputs().samples.data = std::move(columns);
  s = std::move(next);
}

}  // namespace hhlab
