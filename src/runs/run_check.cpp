/*
 * Throws an InputError naming the first problem found: the session's values, then the model's
 * runnability, then the writing mode and its file.
 */
#include "runs/run_check.h"

#include <string>

#include "core/error.h"
#include "engine/object/factory.h"
#include "io/param_check.h"

namespace hhlab {

void CheckSessionForRun(const Session& s) {
  if (std::string problem = SessionValueProblem(s); !problem.empty()) throw InputError(std::move(problem));
  if (std::string why = CheckRunnable(s.NP); !why.empty()) throw InputError(std::move(why));
  const RunGlobals& r = s.run;
  if (r.WriteMode < 0 || r.WriteMode > 4)
    throw InputError("the writing mode must be 0 (none) or 1..4; it is " + std::to_string(r.WriteMode));
  // Mode 0 writes nothing, so only modes 1 to 4 need DlgFile.
  if (r.WriteMode != 0 && r.DlgFile.empty()) throw InputError("no output file named for the writing mode");
}

}  // namespace hhlab
