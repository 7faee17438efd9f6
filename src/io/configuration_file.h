// Opening a parameter file as the configuration of a session, the way both
// the command line and the windows do it: all or nothing.
#pragma once

#include <string>

#include "core/session.h"

namespace hhlab {

// Loads paramFile (resolved against workDir) into a copy of s: the full load
// of LoadParameterFile, then every sample's section read once, so that a
// malformed section is found now and not in the middle of a run or a fit.
// Any error, and any format problem the reader passed over (a ":" without
// "="), refuses the file: an input Error naming file and line is thrown and
// s keeps its parameters, settings, file name and working folder; only its
// parameter log gains a line saying that the file was refused. On success the
// copy becomes s, with ParamFileName and workDir set.
void LoadConfigurationFile(Session& s, const std::string& paramFile, const std::string& workDir);

}  // namespace hhlab
