// Writing a parameter file that rebuilds a configuration: the model and run
// settings of a session, and each sample's own settings, in the sections a
// load reads them from.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"

namespace hhlab {

// Writes `path` (through a temporary file) so that loading it at program start
// (LoadParameterFile, then LoadSampleParameters for each sample) gives every
// file key the value it has in `s` and every sample the settings it has when
// `s` runs it. Settings that no parameter file can hold (the time step, for
// instance) and that differ from what the load gives are returned as
// "NAME=VALUE" assignments for the command line's --set, and listed in the
// file's opening comment. Throws an IO Error when the file cannot be written.
std::vector<std::string> SaveParameterFile(const Session& s, const std::string& path);

}  // namespace hhlab
