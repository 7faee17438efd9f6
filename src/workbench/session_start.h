// The state a session starts in, as the program starts: the defaults, the
// built-in configuration (the slow Na current of the squid axon under voltage
// clamp, compared with the built-in data set) and the fit table.
#pragma once

#include <string>

#include "core/session.h"

namespace hhlab {

// homeDir is the folder the program started in; relative file names of the
// session are resolved against workDir (homeDir when empty).
void StartSession(Session& s, const std::string& homeDir, const std::string& workDir = {});

}  // namespace hhlab
