// Total active conductance of the procedural engine (mS/cm^2), stored in
// NV.gSum: every channel's maximal conductance times its gate product and
// block factor, the H current left out. 0 for a passive membrane and for the
// integrate-and-fire model.
#pragma once

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

void ConductanceSum(const RunContext& c);
void ConductanceSum(Session& s);

}  // namespace hhlab
