// The one check before a computation starts. Values are checked where they
// enter (files, --set, the windows' fields, a restored backup); this check
// sees the session as a run will use it, after every load path, so that no
// path can leave a session that crashes or silently misbehaves in a run.
// It lives with the run driver: it reads the parameter table (io) and the
// model's runnability (engine), which core cannot see, and the fit, above
// the runs, calls it too.
#pragma once

#include "core/session.h"

namespace hhlab {

// Throws an input Error naming the first value a run cannot start with: a
// value of the parameter table outside its rule, two values that break a rule
// tying them ("2-points" with ro <= 0, t_end shorter than dt), a sample index
// outside the columns, a step count that does not follow t_end and dt, a zero
// slope of the kinetics the family evaluates, an output mode without a file.
void CheckSessionForRun(const Session& s);

}  // namespace hhlab
