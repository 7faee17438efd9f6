// The values a restored settings backup brings back, checked before the
// backup replaces the session: a backup is a file like any other and may have
// been edited or damaged into values that no other path lets in.
#pragma once

#include <string>

#include "core/session.h"

namespace hhlab {

// Throws an input Error naming `file` and the first restored value that breaks
// a rule: a parameter outside its rule or two that break a rule tying them
// (param_check.h), the selected sample outside the columns, a step count that
// does not follow t_end and dt, or a fit table whose counts and positions
// point outside it or whose bounds are not finite.
void CheckRestoredValues(const Session& s, const std::string& file);

}  // namespace hhlab
