/*
 * Turns the session's fit state after a simplex search into the report a fit command prints, and
 * gives the command's exit status. ReportFit first saves the parameter file when --save was given
 * and the search did not exceed NMAX, then prints either one JSON object or text lines from the
 * same FitState, and returns 3 when NMAX was exceeded, 0 otherwise. ToleranceValidator supplies
 * CLI11 with the check for --tolerance.
 */
#include "fit_report.h"

#include <iostream>
#include <optional>
#include <vector>

#include "cli_common.h"
#include "core/number_text.h"
#include "fit/fit_table.h"
#include "io/param_check.h"
#include "io/param_writer.h"

namespace hhlab::cli {

namespace {

// Yields an empty string for a value outside the three named outcomes.
const char* OutcomeText(SimplexOutcome o) {
  switch (o) {
    case SimplexOutcome::Converged: return "converged";
    case SimplexOutcome::Stopped: return "stopped";
    case SimplexOutcome::NmaxExceeded: return "NMAX exceeded";
  }
  return "";
}

}  // namespace

int ReportFit(const Session& s, SimplexOutcome outcome, const FitReportOptions& o) {
  std::vector<std::string> set;
  // An NMAX-exceeded search saves nothing; set keeps the assignments the save wrote, used in the
  // JSON "set" array and in the --set hint.
  if (!o.save.empty() && outcome != SimplexOutcome::NmaxExceeded) set = SaveParameterFile(s, s.PathInWorkDir(o.save));

  const FitState& f = s.fit;
  const double start = f.StartF;
  if (o.json) {
    std::cout << "{\"outcome\":" << JsonString(OutcomeText(outcome)) << ",\"evaluations\":" << f.nfunk
              << ",\"seed\":" << s.seed() << ",\"noise\":" << JsonString(NoiseName(s.settings.noise))
              << ",\"start\":" << JsonNumber(start) << ",\"best\":" << JsonNumber(f.BestF) << ",\"parameters\":{";
    // FitVec and FitRowOf are read from 1 to NFit; FitRowOf maps each fitted position to its row
    // in the fit table.
    for (int j = 1; j <= f.NFit; ++j)
      std::cout << (j > 1 ? "," : "") << JsonString(std::string(FitRowName(f.FitRowOf[j]))) << ":"
                << JsonNumber(f.FitVec[j]);
    std::cout << "},\"saved\":" << JsonString(o.save.empty() ? "" : s.PathInWorkDir(o.save)) << ",\"set\":[";
    for (size_t i = 0; i < set.size(); ++i) std::cout << (i ? "," : "") << JsonString(set[i]);
    std::cout << "]}\n";
  } else {
    std::cout << "outcome: " << OutcomeText(outcome) << " after " << f.nfunk << " evaluations\n"
              << "deviation: start " << FormatExp(start, 13) << ", best " << FormatExp(f.BestF, 13) << "\n";
    for (int j = 1; j <= f.NFit; ++j)
      std::cout << "  " << f.FitTable[f.FitRowOf[j]].label << " = " << FormatRoundTrip(f.FitVec[j]) << "\n";
    if (!o.save.empty() && outcome != SimplexOutcome::NmaxExceeded) {
      std::cout << "saved " << s.PathInWorkDir(o.save) << "\n";
      if (!set.empty()) {
        std::cout << "to reproduce it, add:";
        for (const std::string& a : set) std::cout << " --set " << a;
        std::cout << "\n";
      }
    }
  }
  // The report is printed first, so a search that hit NMAX still shows its best point before the
  // error and exit status 3.
  if (outcome == SimplexOutcome::NmaxExceeded) {
    std::cerr << "hhlab " << o.command << ": NMAX exceeded: no convergence within " << o.maxEvals
              << " evaluations; the parameters were not written back\n";
    return 3;
  }
  return 0;
}

// The lambda returns an empty string on success, as CLI11 validators expect; otherwise it returns
// ToleranceProblem's message, or "not a number" when ParseDouble fails.
CLI::Validator ToleranceValidator() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const std::optional<double> v = ParseDouble(text);
        return v ? ToleranceProblem(*v) : "not a number: " + text;
      },
      "FINITE >= 0");
}

}  // namespace hhlab::cli
