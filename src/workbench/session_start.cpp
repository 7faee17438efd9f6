#include "workbench/session_start.h"

#include "fit/fit_table.h"
#include "io/defaults.h"

namespace hhlab {

void StartSession(Session& s, const std::string& homeDir, const std::string& workDir) {
  s.HomeDir = homeDir;
  s.workDir = workDir.empty() ? homeDir : workDir;
  s.ParamFileName.clear();
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);  // also finds the built-in data folder
  InitFitTable(s);
}

}  // namespace hhlab
