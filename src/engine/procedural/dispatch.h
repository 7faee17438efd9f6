// Resolution of the procedural engine's kinetics from the record's strings
// (DispatchOf, core/model.h), kept in the session for its next steps.
#pragma once

#include "core/model.h"
#include "core/session.h"

namespace hhlab {

// Stores DispatchOf(NP) in s.dispatch; PrepareRun calls it once per run.
void ResolveDispatch(Session& s);

}  // namespace hhlab
