// What a simplex fit of the command line prints and saves when it ends: the
// outcome, the deviation at the start and at the best point, the fitted
// values, and the parameter file that reproduces the fit.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "core/session.h"
#include "fit/simplex.h"

namespace hhlab::cli {

struct FitReportOptions {
  std::string command;  // "fit", "approx": the name in the messages
  std::string save;     // --save FILE.id, empty = none
  bool json = false;
  int maxEvals = 5000;
};

// Saves (unless the search was abandoned), prints the summary or the JSON
// object, and returns the exit status: 0, or 3 when NMAX was exceeded.
int ReportFit(const Session& s, SimplexOutcome outcome, const FitReportOptions& o);

// Check of --tolerance: a finite number >= 0 (0 means the default 1e-4).
CLI::Validator ToleranceValidator();

}  // namespace hhlab::cli
