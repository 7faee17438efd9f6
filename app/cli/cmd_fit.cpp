// hhlab fit: the downhill simplex over the marked parameters against every
// sample of the configuration.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "fit_report.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/stopped.h"
#include "fit/fit_table.h"
#include "fit/simplex.h"

namespace hhlab::cli {

namespace {

struct FitOptions {
  LoadOptions load;
  std::vector<std::string> marks;
  double tolerance = 0;
  int maxEvals = 5000;
  std::string save;
  bool json = false;
};

// Row of a fit-table parameter by its name or its "Simplex" menu caption.
int RowOf(const std::string& name) {
  // Row 0 means no match. Valid rows run from 1 to kFitRows - 1, which leaves 0 free as the
  // failure value.
  if (int row = FitRowByName(name)) return row;
  // A menu caption is tried only when the name matched no row name.
  for (int row = 1; row < kFitRows; ++row)
    if (FitMenuCaption(row) == name) return row;
  return 0;
}

std::string ValidMarks() {
  std::string names;
  // Each name gets a leading space so the list reads correctly after "one of:" in the error.
  for (int row = 1; row < kFitRows; ++row) names += " " + std::string(FitRowName(row));
  return names;
}

int Fit(const FitOptions& o) {
  Session s;
  Configure(s, o.load);
  // Without --mark, the marks of the loaded configuration are kept. With it, all marks are cleared
  // first, so only the named rows are fitted.
  if (!o.marks.empty()) {
    s.fit.MenuChecked.fill(0);
    for (const std::string& name : o.marks) {
      const int row = RowOf(name);
      // An unknown name stops the command before any fitting, and the error lists every row name.
      if (row == 0) throw InputError("--mark: no fit parameter \"" + name + "\"; one of:" + ValidMarks());
      s.fit.MenuChecked[row] = 1;
    }
  }
  // Runs after the marks are final, so it sees the --mark choice.
  ReadFitMarks(s);
  s.settings.Tolerance = o.tolerance;
  s.fit.NMAX = o.maxEvals;

  // With --json the fit log goes to stderr, leaving stdout to the one JSON object.
  ConsoleObserver console(s, "fit", o.json ? &std::cerr : &std::cout);
  s.SetObserver(&console);
  const SimplexOutcome outcome = SimplexFit(s);
  s.SetObserver(nullptr);
  // Ended by SIGINT or SIGTERM: nothing is saved.
  if (StopSignal() != 0) throw Stopped(s.run.t);

  return ReportFit(s, outcome, {"fit", o.save, o.json, o.maxEvals});
}

}  // namespace

void AddFitCommand(CLI::App& app, std::function<int()>& action) {
  auto o = std::make_shared<FitOptions>();
  CLI::App* cmd = app.add_subcommand(
      "fit", "Fit the marked parameters to every sample of the configuration by the downhill simplex");
  AddLoadOptions(*cmd, o->load);
  cmd->add_option("--mark", o->marks,
                  "Parameter to fit (a fit-table name: tau_m ro gNaR a1NaR ... VK); repeatable. Without it the "
                  "default marks: gNaR, a1-3NaR, b1NaR, b3NaR, c1NaR, c3NaR, d1-3NaR, VNaR");
  cmd->add_option("--tolerance", o->tolerance,
                  "Relative spread of the vertex values at which the search stops (0: 1e-4)")
      ->check(ToleranceValidator());
  cmd->add_option("--max-evals", o->maxEvals, "Evaluations after which an unconverged search is abandoned")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--save", o->save, "Write the fitted configuration as a parameter file (for hhlab run -p)");
  cmd->add_flag("--json", o->json, "Print the result as one JSON object (progress lines go to stderr)");
  cmd->callback([o, &action] { action = [o] { return Fit(*o); }; });
}

}  // namespace hhlab::cli
