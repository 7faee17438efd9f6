/*
 * Caches the resolved kinetics in the session for the run's steps.
 */
#include "engine/procedural/dispatch.h"

namespace hhlab {

void ResolveDispatch(Session& s) { s.dispatch = DispatchOf(s.NP); }

}  // namespace hhlab
